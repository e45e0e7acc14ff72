#pragma once
// What the settings and the pause panel share: the sound switch through the
// mixer's "SoundVolume", its indicator, and the slide-and-fade close.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace qv {

class GameObject;
class SoftwareMixer;

class SoundPanel : public Component {
public:
    /// The panel's body, which slides out on close.
    Ref<GameObject> content;
    /// The backdrop, whose sprite fades out on close.
    Ref<GameObject> panel;
    /// Shown while the panel's sound is on.
    Ref<GameObject> btnSoundOn;
    /// 1 on, any other value off.
    int soundStatus = 1;
    /// The mixer whose "SoundVolume" the panel sets; the program's, alive as long as it.
    SoftwareMixer* soundMixer = nullptr;

    void ToggleSound() { Sound(); }
    /// Switches the panel's sound over, stores "SOUND" and logs "Sound On" / "Sound Off".
    void Sound();
    /// Shows the on-indicator exactly when the sound service is not muted.
    void UpdateMuteButtons();
    /// Seconds from a close press to the removal of the panel.
    static constexpr double REMOVAL_DELAY = 0.5;

protected:
    /// The panel takes its switch from the mixer, so opening it changes no sound.
    void Start() override;
    /// Slide out, fade, banner request, removal 0.5 s later.
    void CloseAnimated();
};

}  // namespace qv

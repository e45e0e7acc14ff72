#pragma once
// The audio window reached from the main menu: sound and music indicators,
// the music switch through "MusicVolume", a rating link; it closes through
// its animator's "isDone" trigger.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace qv {

class Animator;
class GameObject;
class SoftwareMixer;

class WindowController : public Component {
public:
    Ref<Animator> windowAnimator;
    Ref<GameObject> soundOnBtn;
    Ref<GameObject> musicOnBtn;
    /// 1 on, any other value off.
    int soundStatus = 1;
    int musicStatus = 1;
    /// The program's mixer, for "SoundVolume" and "MusicVolume".
    SoftwareMixer* soundMixer = nullptr;
    SoftwareMixer* musicMixer = nullptr;

    /// Plays the closing animation and removes the window 0.5 s later.
    void Close();
    /// Switches the music over and stores "MUSIC"; logs nothing.
    void Music();
    /// Opens this app's store listing.
    void Rate();

protected:
    /// Takes both switches from the mixers, so opening the window changes no sound.
    void Start() override;
};

}  // namespace qv

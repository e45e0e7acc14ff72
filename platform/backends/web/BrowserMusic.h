#pragma once
// The music track played by the browser's own audio: the clip is handed over once as a
// Web Audio buffer and the browser loops it, so a game waiting with music on needs no frame
// of the page's loop to feed it.
// [X] the clip started at a position, looped or not, at a gain; halted where it had got to
// [X] its position from the audio context's clock, which stands still while the context is
//     suspended (a hidden page, before the first press)
// [X] an audio context of its own, made in the first press, tap or key (a track asked for
//     before starts then), suspended while nothing sounds or the page is hidden
// [ ] a clip changed in place (the same clip object, other samples) is not handed over again
#include <memory>

#include "platform/audio/SoftwareMixer.h"

namespace qv {

class BrowserMusic : public MusicOutput {
public:
    BrowserMusic();
    void Start(std::shared_ptr<const AudioClip> clip, bool loop, double fromSeconds,
               float gain) override;
    double Halt() override;
    void SetGain(float gain) override;
    double Position() const override;
    /// Called inside every press, tap and key: the first makes the audio context, and a
    /// context the browser held back starts.
    void Gesture();
    /// The page is hidden (true) or shown again: the music holds or goes on.
    void PageHidden(bool hidden);

private:
    // The clip the browser holds; kept alive so its identity stays meaningful.
    std::shared_ptr<const AudioClip> sent_;
};

}  // namespace qv

#pragma once
// The small synthesiser the sound bank's recipes are written in: enveloped notes
// made of sine partials (optionally frequency-modulated), a seeded noise burst,
// and the finishing pass that sets the level and fades both ends to zero.
// Sounds are built in double precision and only turned into floats at the end.
#include <cstdint>
#include <vector>

namespace qv {

/// One sine component of a note, relative to the note's frequency and level.
struct SynthPartial {
    double ratio = 1.0;
    double amp = 1.0;
    /// Multiplies the note's decay time: below 1 the partial dies sooner, as upper modes do.
    double decayScale = 1.0;
};

/// A note placed in a sound; all times in seconds, relative to the sound's start.
struct SynthNote {
    double start = 0.0;
    /// The note ends here (after start) with a `release` ramp, or earlier at the sound's end.
    double length = 1.0;
    double freq = 440.0;  // Hz
    double amp = 1.0;
    /// Raised-cosine rise time; a few milliseconds keep the onset from clicking.
    double attack = 0.005;
    /// Time constant of the exponential decay; 0 holds the level.
    double decay = 0.0;
    double release = 0.02;
    /// The pitch starts `glide` times higher (0.1 = 10 %) and settles with `glideTime`.
    double glide = 0.0;
    double glideTime = 0.01;
    /// Frequency modulation of every partial: modulator at fmRatio times the partial,
    /// index fmIndex fading with fmDecay, which gives a bright onset that mellows.
    double fmRatio = 0.0;
    double fmIndex = 0.0;
    double fmDecay = 0.05;
};

/// Adds the note to the sound (samples at `rate`), clipped to the sound's length.
void AddNote(std::vector<double>& sound, int rate, const SynthNote& note,
             const std::vector<SynthPartial>& partials);

/// Adds a band-limited noise burst: a fixed-seed generator through a one-pole band
/// pass between lowHz and highHz, rising over 0.3 ms and decaying with `decay` seconds.
void AddNoise(std::vector<double>& sound, int rate, double start, double length, double amp,
              double decay, double lowHz, double highHz, std::uint32_t seed);

/// Scales the sound to the peak magnitude and fades the first `fadeIn` and last
/// `fadeOut` seconds with raised cosines, so the first and last samples are 0.
std::vector<float> Finish(const std::vector<double>& sound, int rate, double peak, double fadeIn,
                          double fadeOut);

}  // namespace qv

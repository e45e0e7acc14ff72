/*
 * Mixes sounds additively in a buffer of doubles, which the caller first sizes and zeroes; the
 * buffer's length is the sound's length. AddNote and AddNoise add into what is already there, so
 * layers may come in any order and the running sum may pass 1. Finish goes last: it reads the
 * whole mix once to find its loudest sample, then scales and fades it into floats.
 */
#include "assets/SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double TAU = 2.0 * PI;

// 0 at x = 0 rising to 1 at x = 1 with zero slope at both ends.
double RaisedCosine(double x) {
    if (x <= 0.0) return 0.0;
    if (x >= 1.0) return 1.0;
    return 0.5 - 0.5 * std::cos(PI * x);
}

// Our own generator rather than <random>'s distributions, so the noise is the
// same on every standard library.
struct Lcg {
    std::uint32_t state;
    double Next() {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. Dropping the weak
        // low 8 bits leaves 0..16777215, so the result runs from -1 to just under 1.
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;  // -1..1
    }
};

}  // namespace

// Both glideTime and fmDecay must be above zero even when glide and fmIndex are 0: at t = 0 a zero
// there would make 0/0, and the NaN would spread into the sound.
void AddNote(std::vector<double>& sound, int rate, const SynthNote& note,
             const std::vector<SynthPartial>& partials) {
    const auto first = static_cast<long>(std::lround(note.start * rate));
    const auto count = static_cast<long>(std::lround(note.length * rate));
    const long size = static_cast<long>(sound.size());
    if (first < 0 || first >= size || count <= 0) return;
    const long last = std::min(size, first + count);
    // At least one sample long, so a release of 0 cannot divide by zero below.
    const double release = std::max(note.release, 1.0 / rate);
    // When the sound ends before the note does, release towards the sound's end.
    const double end = static_cast<double>(last - first) / rate;
    // Phases are summed step by step, not computed from t, so the waveform stays continuous while
    // the pitch glides.
    std::vector<double> phase(partials.size(), 0.0);
    std::vector<double> modPhase(partials.size(), 0.0);
    for (long i = first; i < last; ++i) {
        const double t = static_cast<double>(i - first) / rate;
        double env = note.amp;
        if (note.attack > 0.0) env *= RaisedCosine(t / note.attack);
        env *= RaisedCosine((end - t) / release);
        // With freq 540 and glide 0.06 the note starts at 572.4 Hz and sinks towards 540.
        const double pitch = 1.0 + note.glide * std::exp(-t / note.glideTime);
        const double index = note.fmIndex * std::exp(-t / note.fmDecay);
        double sum = 0.0;
        for (size_t p = 0; p < partials.size(); ++p) {
            const SynthPartial& partial = partials[p];
            double level = partial.amp;
            if (note.decay > 0.0) level *= std::exp(-t / (note.decay * partial.decayScale));
            const double mod = index * std::sin(modPhase[p]);
            sum += level * std::sin(phase[p] + mod);
            const double freq = note.freq * partial.ratio * pitch;
            phase[p] = std::fmod(phase[p] + TAU * freq / rate, TAU);
            modPhase[p] = std::fmod(modPhase[p] + TAU * freq * note.fmRatio / rate, TAU);
        }
        sound[static_cast<size_t>(i)] += env * sum;
    }
}

void AddNoise(std::vector<double>& sound, int rate, double start, double length, double amp,
              double decay, double lowHz, double highHz, std::uint32_t seed) {
    const auto first = static_cast<long>(std::lround(start * rate));
    const long size = static_cast<long>(sound.size());
    // A start beyond the sound's end puts last before first, and the loop adds nothing.
    const long last = std::min(size, first + static_cast<long>(std::lround(length * rate)));
    if (first < 0) return;
    Lcg noise{seed};
    // Two one-pole low passes; their difference passes the band between them.
    const double high = 1.0 - std::exp(-TAU * highHz / rate);
    const double low = 1.0 - std::exp(-TAU * lowHz / rate);
    double fast = 0.0;
    double slow = 0.0;
    const double end = static_cast<double>(last - first) / rate;
    for (long i = first; i < last; ++i) {
        const double t = static_cast<double>(i - first) / rate;
        // The slow filter is fed by the fast one, so subtracting it removes what lies below lowHz.
        fast += high * (noise.Next() - fast);
        slow += low * (fast - slow);
        // The exponential never reaches zero by itself; the closing 2 ms ramp brings the burst
        // down without a step.
        const double env =
            amp * RaisedCosine(t / 0.0003) * std::exp(-t / decay) * RaisedCosine((end - t) / 0.002);
        sound[static_cast<size_t>(i)] += env * (fast - slow);
    }
}

std::vector<float> Finish(const std::vector<double>& sound, int rate, double peak, double fadeIn,
                          double fadeOut) {
    double loudest = 0.0;
    for (double s : sound)
        loudest = std::max(loudest, std::fabs(s));
    // A silent sound has no peak to divide by and stays silent.
    const double scale = loudest > 0.0 ? peak / loudest : 0.0;
    const double n = static_cast<double>(sound.size());
    const double inSamples = std::max(1.0, fadeIn * rate);
    const double outSamples = std::max(1.0, fadeOut * rate);
    std::vector<float> out(sound.size());
    for (size_t i = 0; i < sound.size(); ++i) {
        const double fromStart = static_cast<double>(i);
        const double fromEnd = n - 1.0 - fromStart;
        // Fading comes after scaling, so a loudest sample inside a fade ends up below peak.
        const double fade =
            RaisedCosine(fromStart / inSamples) * RaisedCosine(fromEnd / outSamples);
        out[i] = static_cast<float>(sound[i] * scale * fade);
    }
    return out;
}

}  // namespace qv

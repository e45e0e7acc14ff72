#include "assets/SoundBank.h"

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <map>
#include <mutex>

#include "assets/SoundSynth.h"
#include "platform/engine/StartupTimeline.h"

namespace qv {

namespace {

constexpr int RATE = SOUND_BANK_RATE;

// Equal-tempered pitches used by the recipes, Hz.
constexpr double A2 = 110.00, C3 = 130.81, D3 = 146.83, E3 = 164.81, F2 = 87.31, G2 = 98.00,
                 G3 = 196.00, A3 = 220.00, B3 = 246.94, C4 = 261.63, D4 = 293.66, E4 = 329.63,
                 G4 = 392.00, A4 = 440.00, C5 = 523.25, D5 = 587.33, E5 = 659.26, G5 = 783.99,
                 A5 = 880.00, C6 = 1046.50, D6 = 1174.66, E6 = 1318.51, G6 = 1567.98, A6 = 1760.00,
                 C7 = 2093.00, E7 = 2637.02, G7 = 3135.96;

std::vector<double> Silence(double seconds) {
    return std::vector<double>(static_cast<size_t>(std::lround(seconds * RATE)), 0.0);
}

std::shared_ptr<const AudioClip> MakeClip(const std::string& name, std::vector<float> samples) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = RATE;
    clip->samples = std::move(samples);
    return clip;
}

// A glassy bell: the FM onset gives the strike, the upper partials fade first.
const std::vector<SynthPartial> BELL = {{1.0, 1.0, 1.0}, {2.0, 0.22, 0.55}, {3.0, 0.07, 0.3}};

SynthNote Bell(double start, double freq, double amp, double decay, double length) {
    SynthNote n;
    n.start = start;
    n.length = length;
    n.freq = freq;
    n.amp = amp;
    n.attack = 0.003;
    n.decay = decay;
    n.release = 0.03;
    n.fmRatio = 1.0;
    n.fmIndex = 0.9;
    n.fmDecay = 0.04;
    return n;
}

// A hollow wooden/plastic knock: inharmonic bar modes dying fast, a short pitch
// drop for the impact, a low body thump and a breath of band-passed noise.
std::vector<float> DropRing() {
    std::vector<double> s = Silence(0.18);
    SynthNote knock;
    knock.length = 0.18;
    knock.freq = 540.0;
    knock.attack = 0.0012;
    knock.decay = 0.032;
    knock.glide = 0.06;
    knock.glideTime = 0.008;
    AddNote(s, RATE, knock, {{1.0, 1.0, 1.0}, {2.76, 0.32, 0.45}, {5.40, 0.1, 0.25}});
    SynthNote body;
    body.length = 0.18;
    body.freq = 165.0;
    body.amp = 0.55;
    body.attack = 0.002;
    body.decay = 0.03;
    body.glide = 0.25;
    body.glideTime = 0.012;
    AddNote(s, RATE, body, {{1.0, 1.0, 1.0}});
    AddNoise(s, RATE, 0.0, 0.02, 0.5, 0.004, 900.0, 4000.0, 0x51A7u);
    return Finish(s, RATE, 0.6, 0.001, 0.03);
}

// Three rising bell notes of a major triad, close enough to read as one sparkle.
std::vector<float> LineDestroy() {
    std::vector<double> s = Silence(0.45);
    const double notes[] = {C6, E6, G6};
    for (int i = 0; i < 3; ++i) {
        AddNote(s, RATE, Bell(0.06 * i, notes[i], 1.0 - 0.12 * i, 0.12, 0.45), BELL);
    }
    return Finish(s, RATE, 0.5, 0.001, 0.06);
}

// Four notes up to the octave over a warm low note, with a slightly detuned
// partial that beats slowly and makes it shimmer.
std::vector<float> ComboDestroy() {
    std::vector<double> s = Silence(0.6);
    const std::vector<SynthPartial> shimmer = {
        {1.0, 1.0, 1.0}, {1.004, 0.5, 1.0}, {2.0, 0.2, 0.5}, {4.0, 0.05, 0.25}};
    const double notes[] = {C6, E6, G6, C7};
    for (int i = 0; i < 4; ++i) {
        SynthNote n = Bell(0.05 * i, notes[i], 1.0 - 0.1 * i, 0.16, 0.6);
        AddNote(s, RATE, n, shimmer);
    }
    SynthNote low = Bell(0.0, C5, 0.6, 0.22, 0.6);
    low.attack = 0.006;
    low.fmIndex = 0.4;
    AddNote(s, RATE, low, BELL);
    return Finish(s, RATE, 0.55, 0.001, 0.08);
}

// A soft mallet falling G-E-D-C, the last note left to ring out.
std::vector<float> GameOver() {
    std::vector<double> s = Silence(1.4);
    const std::vector<SynthPartial> mallet = {{1.0, 1.0, 1.0}, {2.0, 0.3, 0.6}, {3.0, 0.08, 0.4}};
    const double notes[] = {G4, E4, D4, C4};
    for (int i = 0; i < 4; ++i) {
        SynthNote n;
        n.start = 0.28 * i;
        n.length = i < 3 ? 0.4 : 1.4;
        n.freq = notes[i];
        n.amp = i < 3 ? 0.8 : 1.0;
        n.attack = 0.008;
        n.decay = i < 3 ? 0.3 : 0.4;
        n.release = 0.08;
        n.fmRatio = 2.0;
        n.fmIndex = 0.5;
        n.fmDecay = 0.08;
        AddNote(s, RATE, n, mallet);
    }
    return Finish(s, RATE, 0.5, 0.002, 0.12);
}

// A short high blip dropping in pitch, with a breath of noise for the edge.
std::vector<float> Button() {
    std::vector<double> s = Silence(0.06);
    SynthNote n;
    n.length = 0.06;
    n.freq = 1750.0;
    n.attack = 0.0005;
    n.decay = 0.011;
    n.glide = 0.4;
    n.glideTime = 0.004;
    AddNote(s, RATE, n, {{1.0, 1.0, 1.0}, {2.4, 0.25, 0.5}});
    AddNoise(s, RATE, 0.0, 0.006, 0.35, 0.0015, 2500.0, 9000.0, 0xB077u);
    return Finish(s, RATE, 0.45, 0.0005, 0.012);
}

std::vector<float> Tick() {
    std::vector<double> s = Silence(0.04);
    SynthNote n;
    n.length = 0.04;
    n.freq = 3000.0;
    n.attack = 0.0003;
    n.decay = 0.006;
    AddNote(s, RATE, n, {{1.0, 1.0, 1.0}, {1.5, 0.2, 0.6}});
    return Finish(s, RATE, 0.3, 0.0003, 0.008);
}

// A quick rising pentatonic run, a few high glints after it and a soft chord
// underneath so it sounds happy rather than thin.
std::vector<float> Rewarded() {
    std::vector<double> s = Silence(0.8);
    const double run[] = {C6, D6, E6, G6, A6, C7};
    for (int i = 0; i < 6; ++i) {
        AddNote(s, RATE, Bell(0.07 * i, run[i], 0.75, 0.15, 0.8), BELL);
    }
    const double glints[] = {E7, G7, C7 * 2.0};
    for (int i = 0; i < 3; ++i) {
        AddNote(s, RATE, Bell(0.42 + 0.06 * i, glints[i], 0.25, 0.08, 0.38), {{1.0, 1.0, 1.0}});
    }
    for (double freq : {C5, E5, G5}) {
        SynthNote pad;
        pad.length = 0.8;
        pad.freq = freq;
        pad.amp = 0.2;
        pad.attack = 0.06;
        pad.decay = 0.35;
        pad.release = 0.1;
        AddNote(s, RATE, pad, {{1.0, 1.0, 1.0}, {2.0, 0.1, 0.6}});
    }
    return Finish(s, RATE, 0.5, 0.001, 0.1);
}

// Four bars at 120 beats a minute (exactly 8 s): a slow pad through
// Cmaj7 - Am7 - Fmaj7 - G6 and a sparse electric-piano line in C pentatonic,
// which fits every chord. Every note has faded out by the loop's end and the
// first pad swells from nothing, so the loop joins with no jump; the last chord
// leads back to the first, and the short breath between reads as the phrase
// starting over.
std::vector<float> Music() {
    constexpr double LOOP = 8.0;
    constexpr double BAR = 2.0;
    constexpr double BEAT = 0.5;
    std::vector<double> s = Silence(LOOP);

    const double chords[4][4] = {
        {C3, G3, B3, E4}, {A2, E3, G3, C4}, {F2, C3, A3, E4}, {G2, D3, B3, E4}};
    const std::vector<SynthPartial> pad = {{1.0, 1.0, 1.0}, {1.0035, 0.6, 1.0}, {2.0, 0.15, 0.7}};
    for (int bar = 0; bar < 4; ++bar) {
        const bool lastBar = bar == 3;
        for (int voice = 0; voice < 4; ++voice) {
            SynthNote n;
            n.start = bar * BAR;
            // Overlap into the next bar so the chords cross-fade; the last one
            // must be gone at the loop's end.
            n.length = lastBar ? BAR : BAR + 0.5;
            n.freq = chords[bar][voice];
            n.amp = voice == 0 ? 0.32 : 0.2;
            n.attack = bar == 0 ? 0.25 : 0.45;
            n.decay = 3.0;
            n.release = lastBar ? 0.35 : 0.7;
            AddNote(s, RATE, n, pad);
        }
    }

    struct MelodyNote {
        double beat;
        double freq;
    };
    const MelodyNote melody[] = {{0.0, E5},  {1.0, G5},  {1.5, A5},  {3.0, G5}, {4.0, C5},
                                 {5.0, E5},  {6.0, D5},  {8.0, A4},  {9.0, C5}, {9.5, E5},
                                 {11.0, D5}, {12.0, D5}, {13.0, E5}, {14.0, G5}};
    const std::vector<SynthPartial> piano = {{1.0, 1.0, 1.0}, {2.0, 0.18, 0.5}, {3.0, 0.04, 0.3}};
    for (const MelodyNote& m : melody) {
        SynthNote n;
        n.start = m.beat * BEAT;
        n.length = std::min(1.4, LOOP - n.start);
        n.freq = m.freq;
        n.amp = 0.3;
        n.attack = 0.006;
        n.decay = 0.45;
        n.release = 0.2;
        n.fmRatio = 1.0;
        n.fmIndex = 0.6;
        n.fmDecay = 0.15;
        AddNote(s, RATE, n, piano);
    }
    return Finish(s, RATE, 0.3, 0.002, 0.002);
}

struct Recipe {
    const char* name;
    std::vector<float> (*make)();
};

const Recipe RECIPES[] = {{"dropRing", DropRing},
                          {"lineDestroy", LineDestroy},
                          {"comboDestroy", ComboDestroy},
                          {"gameOver", GameOver},
                          {"button", Button},
                          {"tick", Tick},
                          {"rewarded", Rewarded},
                          {"music", Music}};

// Clips under way on other threads, by name; each is handed out once.
struct Prefetched {
    std::mutex mutex;
    std::map<std::string, std::future<std::shared_ptr<const AudioClip>>> clips;
};

// The clips are made while the window opens and the first frame is drawn; on a busy
// machine they must not take the processor from that work, which the player waits for.
void LowerThreadPriority() {
#ifdef __linux__
    // On Linux a nice value belongs to the thread that sets it.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
}

Prefetched& PrefetchedClips() {
    static Prefetched prefetched;
    return prefetched;
}

}  // namespace

void PrefetchSounds() {
    Prefetched& prefetched = PrefetchedClips();
    const std::lock_guard<std::mutex> lock(prefetched.mutex);
    for (const Recipe& recipe : RECIPES) {
        if (prefetched.clips.count(recipe.name) != 0) continue;
        prefetched.clips.emplace(recipe.name, std::async(std::launch::async, [recipe] {
                                     LowerThreadPriority();
                                     const StartupSpan span("sounds");
                                     return MakeClip(recipe.name, recipe.make());
                                 }));
    }
}

std::shared_ptr<const AudioClip> MakeSound(const std::string& name) {
    std::future<std::shared_ptr<const AudioClip>> pending;
    {
        Prefetched& prefetched = PrefetchedClips();
        const std::lock_guard<std::mutex> lock(prefetched.mutex);
        auto it = prefetched.clips.find(name);
        if (it != prefetched.clips.end()) {
            pending = std::move(it->second);
            prefetched.clips.erase(it);
        }
    }
    if (pending.valid()) return pending.get();
    for (const Recipe& recipe : RECIPES) {
        if (name == recipe.name) return MakeClip(name, recipe.make());
    }
    return nullptr;
}

bool SoundUnderWay(const std::string& name) {
    Prefetched& prefetched = PrefetchedClips();
    const std::lock_guard<std::mutex> lock(prefetched.mutex);
    auto it = prefetched.clips.find(name);
    return it != prefetched.clips.end() &&
           it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

std::vector<std::string> SoundNames() {
    std::vector<std::string> names;
    for (const Recipe& recipe : RECIPES)
        names.emplace_back(recipe.name);
    return names;
}

}  // namespace qv

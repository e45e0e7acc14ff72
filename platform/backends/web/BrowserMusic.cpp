#include "platform/backends/web/BrowserMusic.h"

#include <emscripten.h>

namespace qv {

namespace {

// The browser's side: Module.qvMusic holds the clip's samples, what is asked for (playing,
// from where, looped, at what gain) and, once made in the first gesture, an audio context
// of its own with the sounding source. Not the sound output's context: emscripten's OpenAL
// suspends that whenever the one-shots fall silent. This one is suspended while no music
// sounds or the page is hidden, so it costs nothing then.
// clang-format off
EM_JS(void, qv_music_init, (), {
    if (Module.qvMusic) return;
    var m = Module.qvMusic = { playing: false, from: 0, loop: true, gain: 1, source: null,
                               context: null, hidden: false };
    m.position = function () {
        if (!m.source) return m.from;
        var duration = m.buffer.duration;
        var at = m.context.currentTime - m.startedAt;
        return m.loop ? at % duration : Math.min(at, duration);
    };
    m.settle = function () {
        if (!m.context) return;
        var wanted = m.source && !m.hidden ? 'running' : 'suspended';
        if (m.context.state === wanted || m.context.state === 'closed') return;
        var done = wanted === 'running' ? m.context.resume() : m.context.suspend();
        if (done && done.catch) done.catch(function () {});
    };
    m.end = function () {
        var at = m.position();
        if (m.source) {
            try { m.source.stop(); } catch (e) {}
            m.source.disconnect();
            m.gainNode.disconnect();
            m.source = null;
        }
        m.from = at;
        m.settle();
        return at;
    };
    m.begin = function () {
        var context = m.context;
        if (!context || !m.playing || m.source || !m.samples) return;
        if (!m.buffer) {
            m.buffer = context.createBuffer(1, m.samples.length, m.rate);
            m.buffer.copyToChannel(m.samples, 0);
        }
        m.gainNode = context.createGain();
        m.gainNode.gain.value = m.gain;
        m.gainNode.connect(context.destination);
        var source = context.createBufferSource();
        source.buffer = m.buffer;
        source.loop = m.loop;
        source.connect(m.gainNode);
        var duration = m.buffer.duration;
        var offset = m.loop ? m.from % duration : Math.min(m.from, duration);
        source.start(0, offset);
        m.source = source;
        m.startedAt = context.currentTime - offset;
        m.settle();
    };
});

EM_JS(void, qv_music_clip, (const float* samples, int count, int rate), {
    var m = Module.qvMusic;
    m.end();
    m.samples = HEAPF32.slice(samples >> 2, (samples >> 2) + count);
    m.rate = rate;
    m.buffer = null;
});

EM_JS(void, qv_music_start, (int loop, double from, float gain), {
    var m = Module.qvMusic;
    m.end();
    m.loop = loop !== 0;
    m.from = from;
    m.gain = gain;
    m.playing = true;
    m.begin();
});

EM_JS(double, qv_music_halt, (), {
    var m = Module.qvMusic;
    m.playing = false;
    return m.end();
});

EM_JS(void, qv_music_gain, (float gain), {
    var m = Module.qvMusic;
    m.gain = gain;
    if (m.source) m.gainNode.gain.value = gain;
});

EM_JS(double, qv_music_position, (), {
    return Module.qvMusic.position();
});

// Inside a press, tap or key, where a page may start sound.
EM_JS(void, qv_music_gesture, (), {
    var m = Module.qvMusic;
    if (!m.context) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        try { m.context = new Context(); } catch (e) { return; }
        m.begin();
    }
    m.settle();
});

EM_JS(void, qv_music_hidden, (int hidden), {
    var m = Module.qvMusic;
    m.hidden = hidden !== 0;
    m.settle();
});
// clang-format on

// A Web Audio buffer takes rates from 3 kHz up; a clip without a usable one plays at the
// mixer's own rate, as the mixer would play it.
int BufferRate(const AudioClip& clip) {
    return clip.sampleRate >= 3000 ? clip.sampleRate : SoftwareMixer::OUTPUT_RATE;
}

}  // namespace

void BrowserMusic::Start(std::shared_ptr<const AudioClip> clip, bool loop, double fromSeconds,
                         float gain) {
    if (clip == nullptr || clip->samples.empty()) return;
    if (clip != sent_) {
        qv_music_clip(clip->samples.data(), static_cast<int>(clip->samples.size()),
                      BufferRate(*clip));
        sent_ = std::move(clip);
    }
    qv_music_start(loop ? 1 : 0, fromSeconds, gain);
}

double BrowserMusic::Halt() {
    return qv_music_halt();
}

void BrowserMusic::SetGain(float gain) {
    qv_music_gain(gain);
}

double BrowserMusic::Position() const {
    return qv_music_position();
}

BrowserMusic::BrowserMusic() {
    qv_music_init();
}

void BrowserMusic::Gesture() {
    qv_music_gesture();
}

void BrowserMusic::PageHidden(bool hidden) {
    qv_music_hidden(hidden ? 1 : 0);
}

}  // namespace qv

/*
 * Describes scale and fade animations as functions of time, and keeps a store of sounds made by
 * code. Every clip is a function-local static, made on the first call and shared by all later
 * callers, so its sampler holds no state and works only from the object and the time passed in.
 * Sounds share one record: SceneSound returns or makes a clip, or, while deferral is on, notes the
 * name for MakeNextSceneSound to work off, one name per call.
 */
#include "scenes/SceneAssets.h"

#include <algorithm>
#include <map>
#include <vector>

#include "assets/SoundBank.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Tween.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"

namespace qv {

namespace {
ClipRef MakeClip(std::string name, float length, bool loop,
                 std::function<void(GameObject&, float)> sample) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    clip->length = length;
    clip->loop = loop;
    clip->sample = std::move(sample);
    return clip;
}

// Writes only the alpha, so the sprite keeps its tint; an object without a sprite is left as it
// is.
void SetAlpha(GameObject& object, float alpha) {
    if (auto* sprite = object.GetComponent<SpriteRenderer>()) sprite->color.a = alpha;
}
}  // namespace

ClipRef RingClearClip() {
    static const ClipRef clip = MakeClip("BigRingScale", 0.4f, false, [](GameObject& o, float t) {
        // The clamp holds the last pose for a time past the end: scale 1.45, fully transparent.
        const float u = std::clamp(t / 0.4f, 0.0f, 1.0f);
        const float s = 1.0f + 0.45f * ApplyEase(Ease::OUT_QUAD, u);
        o.SetLocalScale({s, s, 1.0f});
        SetAlpha(o, 1.0f - ApplyEase(Ease::IN_OUT_QUAD, u));
    });
    return clip;
}

ClipRef LineFlashClip() {
    static const ClipRef clip = MakeClip("LineFlash", 0.4f, false, [](GameObject& o, float t) {
        const float u = std::clamp(t / 0.4f, 0.0f, 1.0f);
        // Sweeps out along the line in the first quarter, then fades.
        const float grow = ApplyEase(Ease::OUT_CUBIC, std::min(1.0f, u * 4.0f));
        o.SetLocalScale({1.0f, 0.15f + 0.85f * grow, 1.0f});
        // Stays opaque for the first 0.2 s, then fades evenly: at t = 0.3, u is 0.75 and alpha is
        // 0.5.
        SetAlpha(o, u < 0.5f ? 1.0f : 1.0f - (u - 0.5f) * 2.0f);
    });
    return clip;
}

ClipRef ComboTextClip() {
    static const ClipRef clip = MakeClip("ComboText", 1.0f, false, [](GameObject& o, float t) {
        // The pop takes the first quarter second of the one-second clip; after that the scale
        // rests at 1.
        const float pop = ApplyEase(Ease::OUT_BACK, std::clamp(t / 0.25f, 0.0f, 1.0f));
        const float s = 0.4f + 0.6f * pop;
        o.SetLocalScale({s, s, 1.0f});
    });
    return clip;
}

ClipRef WindowOpenClip() {
    static const ClipRef clip = MakeClip("Open", 0.25f, false, [](GameObject& o, float t) {
        const float s = 0.8f + 0.2f * ApplyEase(Ease::OUT_BACK, std::clamp(t / 0.25f, 0.0f, 1.0f));
        o.SetLocalScale({s, s, 1.0f});
    });
    return clip;
}

ClipRef WindowCloseClip() {
    static const ClipRef clip = MakeClip("Done", 0.3f, false, [](GameObject& o, float t) {
        // IN_BACK dips below zero first, so the window swells slightly before it shrinks; the max
        // below keeps the scale from turning negative and mirroring it.
        const float s = 1.0f - ApplyEase(Ease::IN_BACK, std::clamp(t / 0.3f, 0.0f, 1.0f));
        o.SetLocalScale({std::max(s, 0.0f), std::max(s, 0.0f), 1.0f});
    });
    return clip;
}

ClipRef NewScoreClip() {
    static const ClipRef clip = MakeClip("NewScore", 0.3f, false, [](GameObject& o, float t) {
        const float u = std::clamp(t / 0.3f, 0.0f, 1.0f);
        // Half a sine wave: 1.3 at t = 0.15 and back to 1 at the end, so the pulse leaves the size
        // as it was.
        const float s = 1.0f + 0.3f * std::sin(u * 3.14159265f);
        o.SetLocalScale({s, s, 1.0f});
    });
    return clip;
}

namespace {

struct SceneSounds {
    std::map<std::string, std::shared_ptr<const AudioClip>> made;
    std::vector<std::string> wanted;
    bool deferred = false;
};

SceneSounds& Sounds() {
    static SceneSounds sounds;
    return sounds;
}

}  // namespace

std::shared_ptr<const AudioClip> SceneSound(const std::string& name) {
    SceneSounds& sounds = Sounds();
    auto it = sounds.made.find(name);
    if (it != sounds.made.end()) return it->second;
    if (sounds.deferred) {
        // A name is noted once however often it is asked for, so it is made once from the list.
        if (std::find(sounds.wanted.begin(), sounds.wanted.end(), name) == sounds.wanted.end())
            sounds.wanted.push_back(name);
        return nullptr;
    }
    auto clip = MakeSound(name);
    // A null result is stored too, so an unknown name is not tried again.
    sounds.made[name] = clip;
    return clip;
}

void DeferSceneSounds(bool on) {
    Sounds().deferred = on;
}

// Does not look at the deferred flag, so the list can be worked off while deferral is still on.
bool MakeNextSceneSound() {
    SceneSounds& sounds = Sounds();
    if (sounds.wanted.empty()) return false;
    // A copy, because the erase on the next line would invalidate a reference to the front
    // element.
    const std::string name = sounds.wanted.front();
    sounds.wanted.erase(sounds.wanted.begin());
    sounds.made[name] = MakeSound(name);
    return true;
}

}  // namespace qv

#pragma once
// Assets the scenes share, built once per program: the animation clips the
// game waits on and the sound clips made by code.
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/render/AnimationClip.h"

namespace qv {

/// A clearing ring grows and fades; its length is how long the clearing waits.
ClipRef RingClearClip();
/// A match marker flashes along its line for the same time as the rings.
ClipRef LineFlashClip();
/// How long the combo banner shows; it pops in at the start.
ClipRef ComboTextClip();
/// The audio window pops in when it opens, and shrinks away on its "isDone" trigger.
ClipRef WindowOpenClip();
ClipRef WindowCloseClip();
/// The score text's "NewScore" pulse.
ClipRef NewScoreClip();
/// A made sound by name, shared by every scene build; null for an unknown name, and null
/// while sounds are deferred and this one is not made yet (it is then noted as wanted).
std::shared_ptr<const AudioClip> SceneSound(const std::string& name);
/// While on, SceneSound makes nothing: a page's first frame waits for no sound.
void DeferSceneSounds(bool on);
/// Makes one wanted sound that SceneSound put off; false when none is waiting.
bool MakeNextSceneSound();

}  // namespace qv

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
/// A made sound by name, shared by every scene build; null for an unknown name.
std::shared_ptr<const AudioClip> SceneSound(const std::string& name);

}  // namespace qv

#pragma once
// Draws what the simulated networks show: the banner strip at the foot of the
// screen, the interstitial house-ad card with its close button (live after
// 2 s) and the rewarded video's countdown. Its close button is the one way
// out of a full-screen advertisement; a full-screen blocker under the card
// keeps every other button from taking a click meanwhile.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace qv {

class AdSimulator;
class Button;
class GameObject;
class SpriteRenderer;
class TextRenderer;

class AdOverlay : public Component {
public:
    /// Banner size in canvas units: the standard 320x50 strip, scaled to fit under the holder.
    static constexpr float BANNER_WIDTH = 280.0f;
    static constexpr float BANNER_HEIGHT = 43.75f;

    Ref<GameObject> banner;
    Ref<GameObject> interstitialCard;
    Ref<GameObject> rewardedCard;
    Ref<GameObject> blocker;
    Ref<Button> interstitialClose;
    Ref<TextRenderer> interstitialCloseLabel;
    Ref<TextRenderer> countdown;
    Ref<SpriteRenderer> progress;
    Ref<Button> rewardedClose;
    Ref<TextRenderer> rewardedCloseLabel;
    /// Full width of the progress bar, canvas units.
    float progressWidth = 400.0f;

    /// The close button of the advertisement on show; does nothing while it is not active.
    void CloseAd();

protected:
    void Update() override;
    /// Every frame while an ad shows (its countdown moves); else until the networks' next answer.
    double SecondsUntilDue() const override;

private:
    AdSimulator* Simulator() const;
};

}  // namespace qv

#pragma once
// The player's choice about personalised advertising, stored as "AdConsent":
// "personalised" after Allow, "non-personalised" after Only non-personalised.
// Until it is answered every request to a network is made as non-personalised.
// The question comes once at the first start (when the program is played by a
// person, see AdConsentPolicy) and again from the settings' "Ad choices".
#include <string>

#include "platform/adnetworks/AdMob.h"
#include "platform/engine/Component.h"

namespace qv {

class Alert;
class Engine;

inline constexpr const char* AD_CONSENT_KEY = "AdConsent";
inline constexpr const char* AD_CONSENT_PERSONALISED = "personalised";
inline constexpr const char* AD_CONSENT_NON_PERSONALISED = "non-personalised";

/// Whether the first start asks. The program asks when a person plays it; a run driven
/// by a script, the built-in player or a test leaves the question unasked (and every
/// request non-personalised) unless it asks for the question itself.
struct AdConsentPolicy {
    bool askAtFirstStart = false;
};

/// The stored answer; "" while unanswered (or when the store holds something else).
std::string StoredAdConsent(Engine& engine);
/// True only after the player allowed personalised advertising.
bool PersonalisedAdsAllowed(Engine& engine);
/// An AdMob request carrying the player's choice.
admob::AdRequest ConsentedAdRequest(Engine& engine);
/// Tells every network client the current choice, for the requests they make from now on.
void ApplyAdConsent(Engine& engine);
/// Stores the answer, tells the networks and logs it.
void SetAdConsent(Engine& engine, bool personalised);
/// Shows the question; its answer is stored. Null when no alert can be shown.
Alert* AskAdConsent(Engine& engine);

/// Asks at the first start, once its policy says so and nothing is stored yet.
class AdConsentPrompt : public Component {
protected:
    void Start() override;
};

}  // namespace qv

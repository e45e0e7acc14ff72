/*
 * Keeps the player's answer on personalised ads in the stored settings and passes it to the ad
 * clients. The store is the only state: every question about the choice reads it again, so a new
 * answer counts from the next read on. AskAdConsent leads to SetAdConsent once the alert is
 * answered, and that stores the answer before it calls ApplyAdConsent.
 */
#include "ads/AdConsent.h"

#include "platform/adnetworks/AdNetworks.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Alert.h"
#include "services/StoredSettings.h"

namespace qv {

std::string StoredAdConsent(Engine& engine) {
    const std::string stored = StoredSettings(engine).GetString(AD_CONSENT_KEY, "");
    // Anything else (an edited file) is no answer: the safe reading until asked again.
    return stored == AD_CONSENT_PERSONALISED || stored == AD_CONSENT_NON_PERSONALISED ? stored : "";
}

bool PersonalisedAdsAllowed(Engine& engine) {
    // The empty, unanswered state compares unequal and so counts as a refusal.
    return StoredAdConsent(engine) == AD_CONSENT_PERSONALISED;
}

admob::AdRequest ConsentedAdRequest(Engine& engine) {
    admob::AdRequest request;
    request.personalised = PersonalisedAdsAllowed(engine);
    return request;
}

void ApplyAdConsent(Engine& engine) {
    AdNetworks* networks = engine.Service<AdNetworks>();
    if (networks == nullptr) return;
    const bool personalised = PersonalisedAdsAllowed(engine);
    // AdMob takes the choice on each request instead (ConsentedAdRequest).
    if (networks->adcolony) networks->adcolony->SetPersonalisedAds(personalised);
    if (networks->chartboost) networks->chartboost->SetPersonalisedAds(personalised);
    if (networks->ironsource) networks->ironsource->SetPersonalisedAds(personalised);
    if (networks->front) networks->front->SetPersonalisedAds(personalised);
}

void SetAdConsent(Engine& engine, bool personalised) {
    // Stored first, because ApplyAdConsent reads the choice back from the store; the other order
    // would send the networks the old one.
    StoredSettings(engine).SetString(
        AD_CONSENT_KEY, personalised ? AD_CONSENT_PERSONALISED : AD_CONSENT_NON_PERSONALISED);
    ApplyAdConsent(engine);
    engine.log.Debug(personalised ? "ads may be personalised" : "ads only non-personalised");
}

Alert* AskAdConsent(Engine& engine) {
    Alert* alert = alerts::Show(
        engine, "Your ads, your choice",
        "May the ads be chosen from what the ad networks know about you? There are as many "
        "ads either way, and you can change this in the settings.",
        "Allow", "Only non-personalised");
    // Nothing is stored on this path, so a later start can ask again.
    if (alert == nullptr) {
        engine.log.Debug("no alert for the ad choice; ads stay non-personalised");
        return nullptr;
    }
    // The callback may run long after this function has returned and keeps a bare pointer, so the
    // engine must outlive the alert.
    Engine* owner = &engine;
    // The back key answers with the last button: the choice that tells the networks less.
    alert->OnComplete([owner](int index) { SetAdConsent(*owner, index == 0); });
    return alert;
}

void AdConsentPrompt::Start() {
    Engine& engine = GetEngine();
    const AdConsentPolicy* policy = engine.Service<AdConsentPolicy>();
    // A missing policy counts as one that does not ask.
    if (policy == nullptr || !policy->askAtFirstStart) return;
    if (!StoredAdConsent(engine).empty()) return;
    AskAdConsent(engine);
}

}  // namespace qv

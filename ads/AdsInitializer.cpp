#include "ads/AdsInitializer.h"

#include "ads/AdConsent.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SingleInstance.h"

namespace qv {

void AdsInitializer::Awake() {
    InitializeSingleton();
    // Before any client starts: the first requests already carry the stored choice.
    ApplyAdConsent(GetEngine());
    // A second copy still starts the clients with its own values.
    InitializeGoogleAdMob();
    InitializeAdColony();
    InitializeIronSource();
}

void AdsInitializer::OnDestroy() {
    configured_.Leave();
}

AdNetworks* AdsInitializer::Networks() const {
    return GetEngine().Service<AdNetworks>();
}

void AdsInitializer::InitializeSingleton() {
    ClaimSingleInstance(*this, instance_);
}

void AdsInitializer::InitializeGoogleAdMob() {
    AdNetworks* networks = Networks();
    if (networks == nullptr || !networks->admob) return;
    // One shared do-nothing callback, as the client asks for one.
    static const std::function<void()> initialised = [] {};
    networks->admob->Initialize(initialised);
}

void AdsInitializer::InitializeAdColony() {
    AdNetworks* networks = Networks();
    if (networks == nullptr || !networks->adcolony) return;
    networks->adcolony->Configure(adColonyAppId, {adColonyRewardedId, adColonyInterstitialId});
    // Through a weak handle: a removed copy's late callback finds nothing.
    Ref<AdsInitializer> self(this);
    configured_ = networks->adcolony->OnConfigurationCompleted.Join(
        [self](const std::vector<adcolony::Zone>& zones) {
            if (AdsInitializer* live = self.Get()) live->HandleOnAdColonyConfigureComplete(zones);
        });
}

void AdsInitializer::InitializeIronSource() {
    AdNetworks* networks = Networks();
    if (networks == nullptr || !networks->ironsource) return;
    networks->ironsource->Init(
        ironSourceAppKey, {ironsource::AdUnit::INTERSTITIAL, ironsource::AdUnit::REWARDED_VIDEO});
}

void AdsInitializer::HandleOnAdColonyConfigureComplete(const std::vector<adcolony::Zone>&) {
    adColonyInitialized = true;
}

}  // namespace qv

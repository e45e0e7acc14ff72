#pragma once
// Starts the AdMob, AdColony and ironSource clients when the app starts and
// holds the network identifiers and switches the two managers read.
#include <string>
#include <vector>

#include "platform/adnetworks/AdColony.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/StaticEvent.h"

namespace qv {

struct AdNetworks;

class AdsInitializer : public Component {
public:
    static AdsInitializer* Instance() { return instance_.Get(); }

    /// When true the AdMob requests use the network's published test ad units.
    bool testMode = true;
    /// "app" and 18 lower-case hexadecimal digits.
    std::string adColonyAppId;
    /// "vz" and 18 lower-case hexadecimal digits.
    std::string adColonyRewardedId;
    std::string adColonyInterstitialId;
    /// 8 lower-case hexadecimal digits.
    std::string ironSourceAppKey;
    bool ChartboostInUse = false;
    /// Set once AdColony reports its configuration complete; never goes back.
    bool adColonyInitialized = false;

    bool IsTestMode() const { return testMode; }
    void HandleOnAdColonyConfigureComplete(const std::vector<adcolony::Zone>& zones);

    void InitializeSingleton();
    void InitializeGoogleAdMob();
    void InitializeAdColony();
    void InitializeIronSource();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    AdNetworks* Networks() const;
    static inline Ref<AdsInitializer> instance_;
    Connection configured_;
};

}  // namespace qv

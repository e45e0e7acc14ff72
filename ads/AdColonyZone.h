#pragma once
// AdColony as the interstitial and the rewarded manager both use it: one zone each,
// answered through the client's global events, so every handler first asks whether
// the event is its zone's; and after a failed request a time-out during which
// requests are refused, the one refused made when it ends (else one failure would end
// AdColony for the rest of the run). The time-out lives in the manager's own
// `timeOutActive` and `runningTime`, which the scene and the tests read.
#include <string>

#include "ads/AdsInitializer.h"
#include "ads/NetworkLink.h"
#include "platform/adnetworks/AdColony.h"

namespace qv {

struct AdNetworks;

class AdColonyZone {
public:
    /// `zone` names the initializer's field with the manager's zone id.
    AdColonyZone(std::string AdsInitializer::*zone, bool& timeOutActive, float& runningTime)
        : zone_(zone), timeOutActive_(timeOutActive), runningTime_(runningTime) {}

    NetworkLink link;

    /// Joins the six events both managers answer, in the order they are joined.
    template <class Manager>
    void JoinCommonEvents(adcolony::AdColonyClient& client, Manager& manager) {
        link.Join(client.OnRequestInterstitial, manager, &Manager::HandleOnAdColonyRequestLoaded);
        link.Join(client.OnExpiring, manager, &Manager::HandleOnAdColonyExpiring);
        link.Join(client.OnClosed, manager, &Manager::HandleOnAdColonyClosed);
        link.Join(client.OnOpened, manager, &Manager::HandleOnAdColonyOpened);
        link.Join(client.OnLeftApplication, manager, &Manager::HandleOnAdColonyLeftApplication);
        link.Join(client.OnRequestInterstitialFailedWithZone, manager,
                  &Manager::HandleOnAdColonyRequestInterstitialFailed);
    }

    /// The event is for this manager's zone.
    bool Ours(const std::string& zoneId) const;
    bool Ours(const adcolony::Ad& ad) const { return ad && Ours(ad->ZoneId()); }

    /// False while the time-out runs: the request waits for its end.
    bool MayRequest();
    /// Asks the client for an advertisement of the zone, when there is one to ask.
    void Request(AdNetworks* networks) const;
    /// A failed request starts the time-out, counted from this failure (a time-out that
    /// kept its old count would end at once); a running one goes on.
    void StartTimeOut();
    /// The frame's step of the time-out; true when it ended with a request waiting.
    bool StepTimeOut(float deltaTime, float length);
    /// While the time-out runs, the seconds to its end.
    double SecondsUntilDue(float length) const;
    /// At the manager's removal: every handler leaves, and the kept advertisement goes.
    void Remove(AdNetworks* networks, adcolony::Ad& kept);

private:
    std::string AdsInitializer::*zone_;
    bool& timeOutActive_;
    float& runningTime_;
    bool refused_ = false;
};

}  // namespace qv

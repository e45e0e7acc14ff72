/*
 * Keeps simulated advertising on a clock that moves only when Pump is called. Post queues answers
 * against that clock, and Pump delivers the due ones and then pays for a finished video. The
 * full-screen advertisement is a single slot, filled by Present and emptied by CloseAd, whose
 * callback goes back through the same queue.
 */
#include "platform/adnetworks/AdSimulator.h"

#include <algorithm>

namespace qv {

namespace {
// Sums of frame times land a hair below round numbers.
constexpr double TIME_SLACK = 1e-6;
}  // namespace

AdSimulator::AdSimulator(AdsSettings settings, std::uint64_t seed)
    // The networks roll their own dice, so switching ads on or off never changes the game's draws.
    : settings_(settings), dice_(seed ^ 0x5eedad5ULL) {}

void AdSimulator::Pump(double now) {
    now_ = now;
    // Posts made from here on carry a higher serial than this one, which keeps them out of this
    // pump even with a delay of 0.
    const std::uint64_t serial = pumpSerial_++;
    // Answers posted during this pump wait for the next one: a handler that
    // re-requests must never be answered inside its own call.
    std::vector<Posted> due;
    std::erase_if(posted_, [&](Posted& p) {
        if (p.serial > serial || p.due > now + TIME_SLACK) return false;
        due.push_back(std::move(p));
        return true;
    });
    // Stable, so answers due at the same moment run in the order they were posted.
    std::stable_sort(due.begin(), due.end(),
                     [](const Posted& a, const Posted& b) { return a.due < b.due; });
    // Handlers may call Post, which grows posted_; running them from a separate list keeps this
    // loop valid.
    for (Posted& p : due)
        p.answer();

    if (showing_ && showing_->kind == AdKind::REWARDED && !showing_->rewardPaid &&
        now_ + TIME_SLACK >= showing_->openedAt + showing_->video) {
        // Marked before the call so the reward is paid once, and called through a copy because a
        // handler that closes the advertisement destroys the stored one.
        showing_->rewardPaid = true;
        if (auto reward = showing_->onReward) reward();
    }
}

double AdSimulator::SecondsUntilNextAnswer(double now) const {
    double soonest = -1.0;
    auto consider = [&](double due) {
        // An overdue answer counts as 0, which keeps negative results free to mean that nothing is
        // due.
        const double wait = std::max(0.0, due - now);
        if (soonest < 0.0 || wait < soonest) soonest = wait;
    };
    for (const Posted& p : posted_)
        consider(p.due);
    if (showing_ && showing_->kind == AdKind::REWARDED && !showing_->rewardPaid) {
        consider(showing_->openedAt + showing_->video);
    }
    return soonest;
}

void AdSimulator::Post(double delay, std::function<void()> answer) {
    posted_.push_back({pumpSerial_, now_ + std::max(0.0, delay), std::move(answer)});
}

void AdSimulator::RecordConsent(std::size_t slot, bool personalised) {
    ++(personalised ? personalised_ : nonPersonalised_).at(slot);
}

LoadOutcome AdSimulator::RollLoad(AdNetworkId network, bool personalised) {
    ++requests_[static_cast<std::size_t>(network)];
    RecordConsent(static_cast<std::size_t>(network), personalised);
    const NetworkBehaviour& b = Behaviour(network);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Failure is rolled first, so fill is a share of what remains: with fail 0.2 and fill 0.5,
    // about 20% are network errors, 40% no fill and 40% filled.
    if (unit(dice_) < b.fail) return {false, "Network error"};
    if (!(unit(dice_) < b.fill)) return {false, "No fill"};
    return {true, ""};
}

bool AdSimulator::RollShowFailure(AdNetworkId network) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    return unit(dice_) < Behaviour(network).showFail;
}

bool AdSimulator::Present(AdShowing showing) {
    // A refused showing is discarded, and neither of its callbacks runs.
    if (showing_) return false;
    showing.openedAt = now_;
    showing.rewardPaid = false;
    showing_ = std::move(showing);
    return true;
}

bool AdSimulator::CloseActive() const {
    if (!showing_) return false;
    // A video can be left at any time (forfeiting it); a card only after its delay.
    if (showing_->kind == AdKind::REWARDED) return true;
    return now_ + TIME_SLACK >= showing_->openedAt + CLOSE_DELAY;
}

double AdSimulator::VideoLeft() const {
    if (!showing_ || showing_->kind != AdKind::REWARDED || showing_->rewardPaid) return 0.0;
    return std::max(0.0, showing_->openedAt + showing_->video - now_);
}

bool AdSimulator::CloseAd() {
    if (!CloseActive()) return false;
    // Taken out before the reset destroys it. The slot is free by the time the callback runs in a
    // later pump, so that callback can present another advertisement.
    std::function<void()> closed = std::move(showing_->onClosed);
    showing_.reset();
    if (closed) Post(0.0, std::move(closed));
    return true;
}

void AdSimulator::RegisterBanner(std::weak_ptr<const void> owner, std::function<bool()> visible) {
    // Entries of destroyed owners are dropped only here; BannerVisible skips them until then.
    std::erase_if(banners_, [](const Banner& b) { return b.owner.expired(); });
    banners_.push_back({std::move(owner), std::move(visible)});
}

bool AdSimulator::BannerVisible() const {
    return std::any_of(banners_.begin(), banners_.end(), [](const Banner& b) {
        return !b.owner.expired() && b.visible && b.visible();
    });
}

}  // namespace qv

/*
 * Drives the game by turning what is on the screen into queued pointer events. Poll hands out one
 * event per call and calls Plan only when the queue is empty and the thinking pause is over, so a
 * gesture has been handed out whole before the next decision. Plan answers whatever stands in
 * front of the board first and otherwise drags the waiting set to the slot that ChooseSlot picks.
 * Once finished_ is set nothing more is planned, and Poll returns empty input.
 */
#include "app/AutoPlayer.h"

#include "ads/AdOverlay.h"
#include "app/GameSession.h"
#include "board/DotManager.h"
#include "core/BoardModel.h"
#include "core/DotController.h"
#include "core/GameManager.h"
#include "core/RingController.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/engine/Language.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "services/ScoreManager.h"
#include "ui/UIManager.h"

namespace qv {

AutoPlayer::AutoPlayer(GameSession& session, int games) : session_(session), games_(games) {}

// Tries every permitted slot on a copy of the board model and returns the index with the highest
// value, leaving the game itself untouched. The index means the same slot in dots->dots and in the
// model's slots, and that correspondence has to hold.
int AutoPlayer::ChooseSlot() const {
    const GameManager* game = session_.Game();
    const DotManager* dots = session_.Board();
    if (game == nullptr || dots == nullptr || !game->randomPoint) return -1;
    // Every rule comes from the board model; only the preference is the player's own.
    const BoardModel board = dots->Model();
    const std::vector<Ring> set = RingsUnder(game->randomPoint.Get()).rings;

    int best = -1;
    int bestValue = 0;
    for (int i = 0; i < static_cast<int>(dots->dots.size()); ++i) {
        const GameObject* slot = dots->dots[static_cast<std::size_t>(i)].Get();
        if (slot == nullptr || !game->AllowDrop(*slot)) continue;
        if (careless) return i;
        BoardModel after = board;
        Slot& placed = after.slots[static_cast<std::size_t>(i)];
        placed.rings.insert(placed.rings.end(), set.begin(), set.end());
        // Counts the rings of matching colour in the other slots of each line through this one;
        // rings already in the slot itself do not count.
        int colourPull = 0;
        for (const Ring& ring : set) {
            for (const auto& line : BoardModel::LinesThrough(i)) {
                for (int s : line) {
                    if (s == i) continue;
                    for (const Ring& other : board.slots[static_cast<std::size_t>(s)].rings)
                        colourPull += other.color == ring.color ? 1 : 0;
                }
            }
        }
        const int cleared = after.EvaluateDrop(i).MarkedCount();
        const bool fills = placed.SizesHeld().All();
        // Clearing dominates; otherwise grow colours toward lines and avoid
        // filling a slot that will not clear.
        const int value = cleared * 100 + colourPull * 3 - (fills && cleared == 0 ? 40 : 0) + 1000;
        // Two rings cleared with a pull of 4 give 200 + 12 + 1000 = 1212; filling the slot without
        // clearing at the same pull gives 12 - 40 + 1000 = 972. The strict comparison keeps the
        // lowest index on a tie.
        if (best < 0 || value > bestValue) {
            best = i;
            bestValue = value;
        }
    }
    return best;
}

// Press and release are separate entries, so they reach the game in two successive polls.
void AutoPlayer::Click(Vec2 screen) {
    InputState press;
    press.pointerPressed = press.pointerHeld = true;
    press.pointerScreen = screen;
    InputState release;
    release.pointerReleased = true;
    release.pointerScreen = screen;
    queued_.push_back(press);
    queued_.push_back(release);
}

void AutoPlayer::Drag(Vec2 fromWorld, Vec2 toWorld) {
    const Camera* camera = session_.engine.MainCamera();
    if (camera == nullptr) return;
    auto screen = [camera](Vec2 w) { return camera->WorldToScreenPoint({w.x, w.y, 0.0f}).XY(); };
    InputState press;
    press.pointerPressed = press.pointerHeld = true;
    press.pointerScreen = screen(fromWorld);
    // A fresh state rather than a copy of press, so that pointerPressed is set in the first event
    // only. A drag from (0, 0) to (2, 4) passes through (1, 2) here.
    InputState halfway;
    halfway.pointerHeld = true;
    halfway.pointerScreen = screen(fromWorld + (toWorld - fromWorld) * 0.5f);
    InputState over = halfway;
    over.pointerScreen = screen(toWorld);
    InputState release;
    release.pointerReleased = true;
    release.pointerScreen = screen(toWorld);
    queued_.insert(queued_.end(), {press, halfway, over, release});
}

// The checks run from what covers the board down to the board itself, and most branches return
// even when they click nothing, which leaves the decision to a later call.
void AutoPlayer::Plan() {
    const GameManager* game = session_.Game();
    const UIManager* screens = session_.Screens();
    const DotManager* dots = session_.Board();
    if (game == nullptr || screens == nullptr || dots == nullptr) return;

    auto clickButton = [this](const Ref<GameObject>& button) {
        const Canvas* canvas = button ? Canvas::Of(*button) : nullptr;
        if (canvas != nullptr) Click(canvas->ScreenPointOf(*button));
    };

    // An advertisement is closed as a player would: once its close is live, a video once it paid.
    if (const auto& showing = session_.Ads().simulator->Showing()) {
        const AdSimulator& sim = *session_.Ads().simulator;
        if (const AdOverlay* overlay = session_.engine.FindObjectOfType<AdOverlay>()) {
            const bool video = showing->kind == AdKind::REWARDED;
            const Button* close =
                video ? overlay->rewardedClose.Get() : overlay->interstitialClose.Get();
            if (close != nullptr && sim.CloseActive() && (!video || showing->rewardPaid)) {
                clickButton(Ref<GameObject>(&close->Object()));
            }
        }
        // Returns even while the close is not live yet, so nothing beneath the advertisement is
        // clicked.
        return;
    }

    // PLAY on a menu with a saved game asks first; the built-in player wants its new game.
    if (const Alert* alert = alerts::Topmost(session_.engine);
        alert != nullptr && alert->title == Tr(screens->newGameTitle)) {
        // Only an alert whose title equals the translated new-game title gets here; other alerts
        // fall through to the checks below.
        for (const Button* button : ButtonInput::ReachableButtons(session_.engine)) {
            if (button->operation == "Answer0") Click(button->ScreenCentre());
        }
        return;
    }

    if (game->gameOver) {
        // The game stays over for many calls, and this flag records its score once. It is cleared
        // as soon as a call finds the game running again.
        if (!countedThisGame_) {
            countedThisGame_ = true;
            const ScoreManager* score = ScoreManager::Instance();
            scores_.push_back(score ? score->Score() : 0);
            // The score must be pushed first, because GamesFinished is the size of scores_. With
            // two games asked for, the first ending clicks on and the second sets finished_.
            if (GamesFinished() >= games_) finished_ = true;
        }
        if (!finished_ && screens->btnPlay && screens->btnPlay->ActiveInHierarchy()) {
            clickButton(screens->btnPlay);
        }
        return;
    }
    countedThisGame_ = false;

    // A pause the window opened on its own (focus lost) is continued, as a player would.
    if (game->isPaused) {
        // If no Continue button can be reached, control goes on to the menu check, and the
        // readiness test below still refuses to drop while paused.
        for (const Button* button : ButtonInput::ReachableButtons(session_.engine)) {
            if (button->operation == "Continue") {
                Click(button->ScreenCentre());
                return;
            }
        }
    }

    if (screens->mainMenu && screens->mainMenu->ActiveInHierarchy()) {
        if (GameObject* start = screens->mainMenu->FindChild("BtnStart")) {
            clickButton(Ref<GameObject>(start));
        }
        return;
    }

    // The set must also lie within 0.01 of its first position, because the drag starts at that
    // point and not at wherever the set is at the moment.
    const bool ready = game->GetGameState() == GameState::Playing && !game->isPaused &&
                       game->finishMoveRing && !game->AllowDrag() && !game->finishDrop &&
                       !dots->finishCheckAfterDestroy && game->randomPoint &&
                       game->randomPoint->ChildCount() > 0 &&
                       PlanarDistance(game->randomPoint->Position().XY(),
                                      game->FirstRandomPointPosition()) < 0.01f;
    if (!ready) return;
    // Tested only when the board is ready again, so the last drop has played out before the run
    // ends.
    if (turnLimit > 0 && turns_ >= turnLimit) {
        finished_ = true;
        return;
    }
    const int slot = ChooseSlot();
    if (slot < 0) return;
    // Not null, since ChooseSlot skips empty references.
    const GameObject* target = dots->dots[static_cast<std::size_t>(slot)].Get();
    Drag(game->FirstRandomPointPosition(), target->Position().XY());
    ++turns_;
}

// With thinkFrames at 2, two polls return empty input and the third plans and already returns the
// first event.
InputState AutoPlayer::Poll() {
    if (queued_.empty() && !finished_) {
        if (waiting_ < thinkFrames) {
            ++waiting_;
            return {};
        }
        Plan();
        // The pause starts over only after a plan that queued something; a plan that found nothing
        // to do is repeated on the next poll.
        if (!queued_.empty()) waiting_ = 0;
    }
    if (queued_.empty()) return {};
    InputState next = queued_.front();
    queued_.pop_front();
    return next;
}

}  // namespace qv

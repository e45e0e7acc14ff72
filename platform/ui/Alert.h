#pragma once
// Modal alerts drawn in the game, standing in for the phone's native ones.
// [X] one- and two-button alerts: dimmed backdrop, title, message, buttons
// [X] a completion event with the index of the pressed button (0 the first)
// [X] buttons and drags under an open alert take no input
// [X] the back key answers the topmost alert with its last button (the second
//     of two: "No"/"Cancel"; the only one of one)
// [X] one button is the emphasised one (the first unless the caller names the safe one)
// [X] an alert asked for while a full-screen advertisement shows waits, unseen
//     and deaf, until it closes, so it is never hidden behind the ad
// [ ] the platform's own look, sounds and accessibility
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace qv {

class Engine;

/// Look of every alert, and of the platform's other panels (the leaderboard
/// display), so they match the game's own; the scene sets it once (texture
/// names of its registry, empty for a plain quad).
struct AlertStyle {
    /// Card width, title and label type sizes and the closing button, canvas units.
    float panelWidth = 460.0f;
    float titleHeight = 38.0f;
    float labelHeight = 28.0f;
    Vec2 closeSize{240.0f, 84.0f};
    std::string panelTexture;
    std::string buttonTexture;
    Color dim{0.0f, 0.0f, 0.0f, 0.6f};
    Color panel{0.13f, 0.17f, 0.27f, 1.0f};
    Color title{1.0f, 1.0f, 1.0f, 1.0f};
    Color message{0.8f, 0.85f, 0.92f, 1.0f};
    /// Face of the first button and of the others.
    Color firstButton{0.18f, 0.42f, 0.87f, 1.0f};
    Color otherButton{0.3f, 0.35f, 0.45f, 1.0f};
    Color buttonText{1.0f, 1.0f, 1.0f, 1.0f};
};

/// Draw order of alerts: above every panel of the game.
inline constexpr int ALERT_ORDER = 2000;

/// One open alert. It is answered once, then removed at once; a Ref to it reads absent after.
class Alert : public Component {
public:
    using CompletionHandler = std::function<void(int)>;

    std::string title;
    std::string message;
    /// Button labels, first to last.
    std::vector<std::string> buttons;
    /// The button drawn in the emphasised face.
    int emphasised = 0;

    /// True while it waits for what holds alerts back (a full-screen ad) to go.
    bool Held() const { return held_; }
    /// Hides or shows the alert as the hold says; done every frame and once when it opens.
    void ApplyHold();

    /// Joins the completion event: the handler gets the pressed index once.
    void OnComplete(CompletionHandler handler) { handlers_.push_back(std::move(handler)); }
    /// Answers as if button `index` were pressed; an index out of range is ignored.
    void Answer(int index);
    bool Answered() const { return answered_; }

protected:
    void Update() override;

private:
    std::vector<CompletionHandler> handlers_;
    bool answered_ = false;
    bool held_ = false;
};

namespace alerts {

/// The look used by alerts made from now on.
inline AlertStyle style;
/// While it answers true, open alerts wait unseen (the scene sets it: a full-screen ad on show).
inline std::function<bool(const Engine&)> holdWhile;

/// Shows a one-button alert over everything; returns it (null when it cannot be shown).
Alert* Show(Engine& engine, const std::string& title, const std::string& message,
            const std::string& button);
/// Shows a two-button alert over everything; returns it (null when it cannot be shown).
/// `emphasised` is the index of the button drawn as the one to press (the safe answer).
Alert* Show(Engine& engine, const std::string& title, const std::string& message,
            const std::string& first, const std::string& second, int emphasised = 0);
/// The alert drawn on top; null when none is open (held alerts are not open yet).
Alert* Topmost(const Engine& engine);
/// True while an alert is open. A back-key handler of the game does nothing
/// then: the key belongs to the alert.
inline bool AnyOpen(const Engine& engine) {
    return Topmost(engine) != nullptr;
}

}  // namespace alerts

}  // namespace qv

#pragma once
// The system back key (Escape on the desktop): asks before the app quits.
// It closes, in this order: an open alert (the alert takes the key itself);
// a full-screen advertisement whose close is live (before that the key does
// nothing); the topmost panel or overlay; and only then asks with the exit
// alert, whose safe answer "No" is the emphasised one. The main menu is no
// panel: its CONTINUE shares the pause panel's operation name, but the key
// never presses it. Lives with its scene.
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace qv {

class AndroidBackButtonHandler : public Component {
public:
    std::string title = "Exit Game";
    std::string message = "Are you sure you want to exit?";
    std::string yesButton = "Yes";
    std::string noButton = "No";
    /// Operations of the buttons that close an open panel (the settings panel's and the
    /// leaderboard display's close, the pause panel's continue, the share panel's close).
    std::vector<std::string> closeOperations{"Close", "Continue", "HideShareUI"};
    /// The close of a full-screen advertisement, reachable only once it is live.
    std::string adCloseOperation = "CloseAd";

protected:
    void Update() override;

private:
    /// The exit alert's answer: the first button quits, any other goes on with the game.
    static void OnExitAnswered(Engine& engine, int index);
};

}  // namespace qv

#pragma once
// The system back key (Escape on the desktop): asks before the app quits.
// While an alert is open the key is the alert's; while a panel is open it
// closes that panel first, so one press never stacks an exit question on
// top of something the player is looking at. Lives with its scene.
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

protected:
    void Update() override;

private:
    /// The exit alert's answer: the first button quits, any other goes on with the game.
    static void OnExitAnswered(Engine& engine, int index);
};

}  // namespace qv

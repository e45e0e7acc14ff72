#pragma once
// A short message toast under the top edge of the screen, standing in for the
// phone's own ("Copied to the clipboard"). It takes no input and fades out by
// itself; a new toast replaces the one showing.
#include <string>

namespace qv {

class Engine;

/// Draw order of toasts: above alerts, since a toast may report an alert's outcome.
inline constexpr int TOAST_ORDER = 3000;

/// Shows the text for the given seconds (game time), then fades it out and removes it.
void ShowToast(Engine& engine, const std::string& text, float seconds = 2.0f);
/// The text of the toast showing; empty when none.
std::string ToastText(const Engine& engine);

}  // namespace qv

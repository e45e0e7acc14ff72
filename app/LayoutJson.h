#pragma once
// What the player sees as places on the screen, for the state line: the
// canvas and its safe area, every element that takes input or covers the
// screen ("layout", topmost first) and every shown text with the box it must
// fit ("textBoxes"). Rectangles are [x, y, w, h] in canvas units of the
// 540x960 design, origin at the top left of the screen, y down.
#include <string>

namespace qv {

class GameSession;

/// The keys "canvas", "focus" (the operation of the keyboard's ringed button, or
/// null), "layout" and "textBoxes", each led by a comma.
std::string LayoutJson(const GameSession& session);

}  // namespace qv

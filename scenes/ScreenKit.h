#pragma once
// The small builders the screens and panels are written with: elements,
// texts, tinted sprites, buttons bound to operations, dimming layers. Values
// in canvas units of the 540x960 design.
#include <functional>
#include <string>

#include "platform/engine/Math.h"

namespace qv {

class Engine;
class GameObject;
class SpriteRenderer;
class TextRenderer;

namespace kit {

inline constexpr int ORDER_UI = 300;
inline constexpr int ORDER_MENU = 500;
inline constexpr int ORDER_PANEL = 600;

const Color TEXT_WHITE = ColorFromHex(0xF4F7FB);
const Color TEXT_SOFT = ColorFromHex(0x9FB3C8);
const Color TEXT_GOLD = ColorFromHex(0xFFD54F);
const Color BUTTON_FACE = ColorFromHex(0x2D6CDF);
const Color BUTTON_WARM = ColorFromHex(0xF2994A);
const Color BUTTON_QUIET = ColorFromHex(0x34465F);
const Color BUTTON_GREEN = ColorFromHex(0x2FA36B);
const Color CARD = ColorFromHex(0x17243A);
const Color DIM = Color{0.02f, 0.04f, 0.09f, 1.0f};

// The one look of every panel (settings, pause, audio, leaderboard, share,
// alerts): card width, title, row sizes and type sizes, canvas units.
inline constexpr float PANEL_WIDTH = 480.0f;
inline constexpr float PANEL_TITLE = 44.0f;
inline constexpr float PANEL_ROW_WIDTH = 340.0f;
inline constexpr float PANEL_ROW = 84.0f;
inline constexpr float PANEL_CLOSE_WIDTH = 240.0f;
inline constexpr float PANEL_CLOSE_ROW = 76.0f;
inline constexpr float PANEL_LABEL = 26.0f;
inline constexpr float PANEL_SMALL = 24.0f;

GameObject& Element(Engine& engine, const std::string& name, GameObject& parent, Vec2 at);
/// An element laid out from an edge of its parent (anchor 0..1 each way).
GameObject& Anchored(Engine& engine, const std::string& name, GameObject& parent, Vec2 anchor,
                     Vec2 at, Vec2 size);
TextRenderer& Text(Engine& engine, const std::string& name, GameObject& parent, Vec2 at,
                   const std::string& value, float height, Color color, int order);
SpriteRenderer& Sprite(GameObject& o, const char* texture, Vec2 size, Color color, int order);
/// A button with a face sprite, bound to the named operation; label and icon optional.
GameObject& MakeButton(Engine& engine, const std::string& name, GameObject& parent, Vec2 at,
                       Vec2 size, Color face, const std::string& operation,
                       std::function<void()> onClick, int order, const std::string& label = "",
                       float labelHeight = 40.0f, const char* icon = nullptr);
/// Gives a button made by MakeButton a new size, face and label size, its icon and
/// label placed as MakeButton places them.
void Reshape(GameObject& button, Vec2 size, Color face, float labelHeight);
/// A round icon button.
GameObject& IconButton(Engine& engine, const std::string& name, GameObject& parent, Vec2 at,
                       float diameter, Color face, const char* icon, const std::string& operation,
                       std::function<void()> onClick, int order);
/// A dimming layer over the whole screen of any shape.
GameObject& Dim(Engine& engine, const std::string& name, GameObject& parent, float alpha,
                int order);

}  // namespace kit
}  // namespace qv

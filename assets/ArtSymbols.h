#pragma once
// Pictures that help the player beside the game's own: the colour-blind
// symbols drawn on the rings, and the pointer of the first-game hint.
#include <array>

#include "platform/render/TextureRegistry.h"

namespace qv {

/// One symbol per ring colour, by colour index, each told from the others by shape alone.
inline constexpr std::array<const char*, 7> ART_RING_SYMBOLS{
    "symbol_dot",    "symbol_bar",     "symbol_cross", "symbol_triangle",
    "symbol_square", "symbol_diamond", "symbol_star"};
/// Edge of a symbol sprite, world units: a little wider than a ring band, reaching into the
/// gaps between nested rings but never onto a neighbouring band.
inline constexpr float ART_RING_SYMBOL_WORLD_SIZE = 0.27f;
/// An arrow pointing up, white so the game can tint it.
inline constexpr const char* ART_HINT_POINTER = "hint_pointer";
inline constexpr float ART_HINT_POINTER_WORLD_SIZE = 0.9f;

/// Generates the symbols and the pointer and registers them under their names.
void RegisterSymbolArt(TextureRegistry& registry);

}  // namespace qv

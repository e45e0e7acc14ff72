#pragma once
// The game's pictures, drawn by code at start-up: white or grey so the game can tint them.
#include <array>

#include "platform/engine/Math.h"
#include "platform/render/Image.h"
#include "platform/render/TextureRegistry.h"

namespace qv {

/// The three ring sizes; they nest concentrically with a gap between neighbours.
enum class ArtRing { SMALL, NORMAL, BIG };

/// Registry names of the generated textures.
inline constexpr const char* ART_RING_BIG = "ring_big";
inline constexpr const char* ART_RING_NORMAL = "ring_normal";
inline constexpr const char* ART_RING_SMALL = "ring_small";
inline constexpr const char* ART_SLOT_BASE = "slot_base";
inline constexpr const char* ART_LINE_MARKER = "line_marker";
inline constexpr const char* ART_PARTICLE = "particle";
inline constexpr const char* ART_BACKGROUND = "background";
inline constexpr const char* ART_PANEL = "panel";
inline constexpr const char* ART_WHITE = "white";

/// Width of every ring band, world units.
inline constexpr float ART_RING_BAND = 0.2f;
/// Outer diameters of the rings, world units.
inline constexpr float ART_RING_BIG_DIAMETER = 1.9f;
inline constexpr float ART_RING_NORMAL_DIAMETER = 1.32f;
inline constexpr float ART_RING_SMALL_DIAMETER = 0.74f;

/// Suggested sprite sizes, world units (the textures are drawn for them).
inline constexpr float ART_SLOT_BASE_WORLD_SIZE = 2.1f;
/// Lies along the y axis at rotation 0; its length covers three neighbouring slots.
inline constexpr Vec2 ART_LINE_MARKER_WORLD_SIZE = {0.6f, 7.2f};
inline constexpr float ART_PARTICLE_WORLD_SIZE = 0.3f;
/// A button; other aspects stretch the corners, so keep panels near this shape.
inline constexpr Vec2 ART_PANEL_WORLD_SIZE = {5.0f, 1.4f};

/// Registry name of a ring's texture.
const char* ArtRingTexture(ArtRing ring);
/// Edge of the square sprite to draw a ring with, world units; slightly above the outer
/// diameter because the texture keeps a one-pixel border for the anti-aliased edge.
float ArtRingWorldSize(ArtRing ring);
/// Where a ring's band begins and ends, world units from its centre.
float ArtRingOuterRadius(ArtRing ring);
float ArtRingInnerRadius(ArtRing ring);
/// Pixel edge of a ring's square texture.
int ArtRingTexturePixels(ArtRing ring);

/// Generates every texture above and registers it under its name (replacing older ones).
void RegisterArt(TextureRegistry& registry);

/// The program's icon: the three rings nested on a dark rounded square, tinted big,
/// normal, small with the given colours; size x size pixels.
Image DrawAppIcon(int size, const std::array<Color, 3>& ringColors);

}  // namespace qv

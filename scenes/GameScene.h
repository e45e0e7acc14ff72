#pragma once
// The game scene as an editor would set it: every position, colour, text and
// reference of the board, the holder, the camera, the services and the
// screens, built in code.
#include <array>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Template.h"

namespace qv {

class Engine;
class GameObject;
class UIManager;

inline constexpr const char* GAME_SCENE = "Game";

/// Slot centres by board index (0 1 2 top, 5 4 3 middle, 6 7 8 bottom), world units.
/// Neighbours are 2.25 apart, so the 1-unit drop radius never reaches two slots.
inline constexpr std::array<Vec2, 9> SLOT_POSITIONS{{
    {-3.53f, 2.2f},
    {-1.28f, 2.2f},
    {0.97f, 2.2f},
    {0.97f, -0.05f},
    {-1.28f, -0.05f},
    {-3.53f, -0.05f},
    {-3.53f, -2.3f},
    {-1.28f, -2.3f},
    {0.97f, -2.3f},
}};

/// The camera's rest position: centred on the board column and the holder.
inline constexpr Vec3 CAMERA_POSITION{-1.28f, 0.1f, -10.0f};

/// Seven colours told apart also by colour-blind players (a palette chosen for
/// that); the first four are the most distinct, the last is never drawn.
std::vector<Color> RingColorTable();

/// Registers the game scene and the app resources it uses.
void RegisterGameScene(Engine& engine);
/// With the scene's sounds put off (DeferSceneSounds), makes the next one, gives it to the
/// entries that wait for it and lets music that should be playing start; false when none
/// was waiting.
bool MakeNextDeferredSound(Engine& engine);

/// The scene's templates, shared with the screens built alongside.
Template RingTemplate(int ringType);
Template RingBurstTemplate();
Template ComboBurstTemplate();
Template LineTemplate();

/// The app's identity, the screenshot sharer, the score reporter and the achievement unlocker.
void BuildOutsideServices(Engine& engine);

/// Builds the canvas with the screens; returns its screen manager.
UIManager& BuildScreens(Engine& engine);
/// Registers the panel templates among the app resources.
void RegisterPanels(Engine& engine);
/// The statistics panel's template, "StatsWindow".
void RegisterStatsPanel(Engine& engine);

/// Makes the advertising components with their scene values.
void BuildAds(Engine& engine);
/// Builds the canvas that shows advertisements above everything; built last.
void BuildAdOverlay(Engine& engine);

}  // namespace qv

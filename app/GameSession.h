#pragma once
// One run of the game: the engine with the services a backend provides (the
// stored settings, the mixer, the textures, the draw step) and the game
// scene loaded. The window and the headless runner both play through it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/Options.h"
#include "platform/engine/Engine.h"
#include "platform/render/SceneRenderer.h"

namespace qv {

struct AdNetworks;
class AudioDevice;
class FolderImageShare;
class GameServicesTables;
class Font;
class HeadlessScreenCapture;
class LocalGameServices;
class ScreenCapture;
class LocalClock;
class GameManager;
class DotManager;
class GraphicsDevice;
class HeadlessAudioDevice;
class KeyValueStore;
class RecordingTextShare;
class RecordingUrlOpener;
class ScoreSubmitter;
class SoftwareMixer;
class TextureRegistry;
class UIManager;

/// The game's font, baked once per process and shared; null (and an error logged) when no
/// font can be read.
std::shared_ptr<const Font> BakedTextFont(Log& log);

/// A seed from the system's random source.
std::uint64_t SystemSeed();

/// The seed of a run: the one given with --seed; else 1 for a headless run, so
/// replays and tests stay stable, and a fresh one from `fresh` for a window game,
/// so every launch deals other sets.
std::uint64_t RunSeed(const Options& options, bool headless,
                      const std::function<std::uint64_t()>& fresh = SystemSeed);

class GameSession {
public:
    /// Headless sessions keep settings in memory unless a data folder is given;
    /// window sessions default to the user's data folder.
    GameSession(const Options& options, bool headless);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Routes the draw step and sound to the backend's devices (headless ones by default).
    void UseDevices(GraphicsDevice& graphics, AudioDevice& audio);
    /// Goes back to the headless devices; call before the backend's devices are destroyed.
    void DetachDevices();
    /// Registers and loads the game scene.
    void Boot();
    /// Runs one frame and feeds the audio device.
    void Frame(float deltaTime);

    Engine engine;
    /// The seed the run's randomness started from.
    std::uint64_t Seed() const { return seed_; }
    GameManager* Game() const;
    DotManager* Board() const;
    UIManager* Screens() const;
    KeyValueStore& Store() const { return *store_; }
    /// The data folder when another copy of the game owned it at start; "" otherwise.
    const std::string& DataFolderInUse() const { return dataFolderInUse_; }
    /// Where the settings go: "saved" (written through), "memory" (nothing can be saved:
    /// no data folder, a blocked or read-only store), "another copy" (a copy of the game
    /// owns the data folder) or "another tab" (a tab of the page's origin owns its storage).
    const std::string& StoreMode() const { return storeMode_; }
    SoftwareMixer& Mixer() const { return *mixer_; }
    TextureRegistry& Textures() const { return *textures_; }
    /// The recorder of sounds when the session plays headless; null otherwise.
    HeadlessAudioDevice* HeadlessAudio() const { return headlessAudio_.get(); }
    const SceneRenderer& Renderer() const { return *renderer_; }
    /// The local game services (kept across scene loads); null before Boot.
    LocalGameServices* GameServicesStandIn() const;
    /// The simulated ad networks.
    AdNetworks& Ads() const { return *ads_; }
    /// The score service's queue and the player's id (kept across scene loads).
    ScoreSubmitter& Scores() const { return *scores_; }
    /// The local clock the no-ads reward is timed by.
    LocalClock& Clock() const { return *clock_; }
    /// The addresses and text shares recorded while no platform opener or
    /// share sheet replaced them (always so headless).
    const RecordingUrlOpener& RecordedUrls() const { return *urls_; }
    const RecordingTextShare& RecordedShares() const { return *shares_; }
    /// The picture share stand-in with its records.
    FolderImageShare& ImageShares() const { return *imageShares_; }
    /// The software picture of the last headless frame (`--headless --screenshot`).
    HeadlessScreenCapture& HeadlessCapture() const { return *headlessCapture_; }
    /// Replaces the headless capture (the window reads its framebuffer instead).
    void UseScreenCapture(std::shared_ptr<ScreenCapture> capture);

private:
    std::shared_ptr<KeyValueStore> store_;
    std::string dataFolderInUse_;
    std::string storeMode_ = "memory";
    std::shared_ptr<SoftwareMixer> mixer_;
    std::shared_ptr<TextureRegistry> textures_;
    std::shared_ptr<RecordingUrlOpener> urls_;
    std::shared_ptr<RecordingTextShare> shares_;
    std::unique_ptr<HeadlessAudioDevice> headlessAudio_;
    std::unique_ptr<GraphicsDevice> headlessGraphics_;
    std::unique_ptr<SceneRenderer> renderer_;
    AudioDevice* audio_ = nullptr;
    std::shared_ptr<GameServicesTables> gameServicesTables_;
    std::shared_ptr<FolderImageShare> imageShares_;
    std::shared_ptr<HeadlessScreenCapture> headlessCapture_;
    std::shared_ptr<const Font> headlessFont_;
    Ref<LocalGameServices> gameServices_;
    std::shared_ptr<AdNetworks> ads_;
    std::shared_ptr<LocalClock> clock_;
    std::uint64_t seed_ = 1;
    std::unique_ptr<ScoreSubmitter> scores_;
};

}  // namespace qv

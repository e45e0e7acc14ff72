#include "app/GameSession.h"

#include <random>
#include <string>

#include "assets/Art.h"
#include "assets/Icons.h"
#include "board/DotManager.h"
#include "core/GameManager.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/backends/headless/HeadlessAudioDevice.h"
#include "platform/backends/headless/HeadlessGraphicsDevice.h"
#include "platform/render/TextureRegistry.h"
#include "platform/services/TextShare.h"
#include "platform/services/UrlOpener.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/MemoryStore.h"
#include "platform/storage/SqliteStore.h"
#include "scenes/GameScene.h"
#include "services/AudioSwitches.h"
#include "ui/UIManager.h"

namespace qv {

std::uint64_t SystemSeed() {
    std::random_device source;
    const auto high = static_cast<std::uint64_t>(source());
    return (high << 32U) ^ static_cast<std::uint64_t>(source());
}

std::uint64_t RunSeed(const Options& options, bool headless,
                      const std::function<std::uint64_t()>& fresh) {
    if (options.seedGiven || headless) return options.seed;
    return fresh();
}

GameSession::GameSession(const Options& options, bool headless) {
    engine.log.echo = options.log;
    // An error (a damaged settings file moved aside) is told even without --log.
    engine.log.echoErrors = true;
    seed_ = RunSeed(options, headless);
    engine.random.Seed(seed_);
    if (!options.seedGiven && !headless) {
        engine.log.Debug("seed " + std::to_string(seed_) + " (replay with --seed " +
                         std::to_string(seed_) + ")");
    }
    engine.screenWidth = options.width;
    engine.screenHeight = options.height;

    if (headless && options.dataDir.empty()) {
        store_ = std::make_shared<MemoryStore>();
    } else {
        const std::string folder = ResolveDataDir(options.dataDir);
        // A second window copy stops and says so; a headless run plays on from memory.
        const auto whenHeld =
            headless ? SqliteStore::WhenHeld::PLAY_FROM_MEMORY : SqliteStore::WhenHeld::GIVE_UP;
        std::shared_ptr<SqliteStore> sqlite =
            SqliteStore::Open(SettingsPath(folder), engine.log, whenHeld);
        if (sqlite->HeldByAnotherCopy()) dataFolderInUse_ = folder;
        store_ = std::move(sqlite);
    }
    engine.Provide<KeyValueStore>(store_);

    mixer_ = std::make_shared<SoftwareMixer>();
    engine.Provide<SoftwareMixer>(mixer_);
    textures_ = std::make_shared<TextureRegistry>();
    RegisterArt(*textures_);
    RegisterIcons(*textures_);
    engine.Provide<TextureRegistry>(textures_);
    // The window puts the desktop's opener and clipboard in their place.
    urls_ = std::make_shared<RecordingUrlOpener>();
    engine.Provide<UrlOpener>(urls_);
    shares_ = std::make_shared<RecordingTextShare>();
    engine.Provide<TextShare>(shares_);

    headlessAudio_ = std::make_unique<HeadlessAudioDevice>();
    headlessGraphics_ = std::make_unique<HeadlessGraphicsDevice>();
    UseDevices(*headlessGraphics_, *headlessAudio_);
}

GameSession::~GameSession() {
    if (audio_) audio_->Close();
    engine.SetRenderer(nullptr);
}

void GameSession::UseDevices(GraphicsDevice& graphics, AudioDevice& audio) {
    renderer_ = std::make_unique<SceneRenderer>(graphics, textures_.get());
    engine.SetRenderer(renderer_.get());
    if (audio_ && audio_ != &audio) audio_->Close();
    audio_ = &audio;
    audio_->Open(*mixer_, engine.log);
}

void GameSession::DetachDevices() {
    UseDevices(*headlessGraphics_, *headlessAudio_);
}

void GameSession::Boot() {
    // A switch turned off in an earlier run stays off.
    ApplyStoredAudioSwitches(engine);
    RegisterGameScene(engine);
    engine.LoadSceneNow(GAME_SCENE);
}

void GameSession::Frame(float deltaTime) {
    engine.Frame(deltaTime);
    if (audio_) audio_->Pump();
}

GameManager* GameSession::Game() const {
    return engine.FindObjectOfType<GameManager>();
}

DotManager* GameSession::Board() const {
    return engine.FindObjectOfType<DotManager>();
}

UIManager* GameSession::Screens() const {
    return engine.FindObjectOfType<UIManager>();
}

}  // namespace qv

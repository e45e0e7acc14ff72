#include "app/GameSession.h"

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "ads/AdConsent.h"
#include "app/BoardReader.h"
#include "app/ScoreSubmitter.h"
#include "assets/Art.h"
#include "assets/FontLocator.h"
#include "assets/Icons.h"
#include "board/DotManager.h"
#include "core/GameManager.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/backends/headless/HeadlessAudioDevice.h"
#include "platform/backends/headless/HeadlessGraphicsDevice.h"
#include "platform/backends/headless/HeadlessScreenCapture.h"
#include "platform/engine/AppPlatform.h"
#include "platform/engine/DesktopPreferences.h"
#include "platform/engine/StartupTimeline.h"
#include "platform/render/Font.h"
#include "platform/render/TextureRegistry.h"
#include "platform/services/FolderImageShare.h"
#include "platform/services/LocalGameServices.h"
#include "platform/services/ScoresAddress.h"
#include "platform/services/TextShare.h"
#include "platform/services/UrlOpener.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/GameServicesTables.h"
#include "platform/storage/MemoryStore.h"
#ifdef __EMSCRIPTEN__
#include "platform/backends/web/BrowserLocalStorage.h"
#include "platform/storage/LocalStorageStore.h"
#include "platform/storage/PageRecords.h"
#include "platform/storage/StorageAreaCopy.h"
#else
#include "platform/storage/SqliteStore.h"
#endif
#include "platform/ui/Toast.h"
#include "scenes/GameScene.h"
#include "scenes/GameServicesIds.h"
#include "services/AudioSwitches.h"
#include "services/LanguageSetting.h"
#include "services/ScoreManager.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

// The address the settings change: the queue sends to it and the boards are read from it
// from the next frame on.
class SessionScoresAddress : public ScoresAddress {
public:
    SessionScoresAddress(ScoreSubmitter& scores, BoardReader& boards)
        : scores_(scores), boards_(boards) {}
    std::string Url() const override { return scores_.Url(); }
    void Use(const std::string& url) override {
        scores_.UseUrl(url);
        boards_.UseService(scores_.Url(), scores_.PlayerId());
    }

private:
    ScoreSubmitter& scores_;
    BoardReader& boards_;
};

}  // namespace

// Baking the atlas takes a fifth of a second, so the sessions of one process (tests, the
// benchmarks) share the font once it is made; null when no font can be read.
std::shared_ptr<const Font> BakedTextFont(Log& log) {
    static std::shared_ptr<const Font> baked;
    if (baked) return baked;
#ifdef __EMSCRIPTEN__
    // A page has no font files; its build embeds the atlas already baked.
    if (std::ifstream file("/font.baked", std::ios::binary); file) {
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                              std::istreambuf_iterator<char>());
        auto font = std::make_shared<Font>();
        if (const Result<> restored = font->Restore(bytes); restored) {
            baked = std::move(font);
            return baked;
        } else {
            log.Error("capture: the page's baked font is unusable (" + restored.Error().reason +
                      ")");
        }
    }
#endif
    const std::string path = LocateFont(&log);
    auto font = std::make_shared<Font>();
    const std::string error = path.empty() ? "" : ReasonOf(font->Load(path));
    if (path.empty() || !font->Loaded()) {
        log.Error("capture: no font, the picture has no text" +
                  (error.empty() ? std::string() : " (" + error + ")"));
        return nullptr;
    }
    baked = std::move(font);
    return baked;
}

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
    engine.nextGameSeed = seed_;
    if (!options.seedGiven && !headless) {
        engine.log.Debug("seed " + std::to_string(seed_) + " (replay with --seed " +
                         std::to_string(seed_) + ")");
    }
    engine.screenWidth = options.width;
    engine.screenHeight = options.height;

    std::shared_ptr<GameServicesTables> records;
    std::string shareFolder;
    if (headless && options.dataDir.empty()) {
        store_ = std::make_shared<MemoryStore>();
        records = std::make_shared<GameServicesTables>(engine.log);
    } else {
#ifdef __EMSCRIPTEN__
        // A page has no data folder: its origin's localStorage keeps the settings.
        std::shared_ptr<WebStorageArea> area = std::make_shared<BrowserLocalStorage>();
        const bool owner = BrowserLocalStorage::PageOwnsStorage();
        if (!owner) {
            // Two tabs writing one storage would each save over the other's coins: this
            // one plays on what the storage held when it opened, and saves nothing.
            engine.log.Error(
                "storage: Quorvel is open in another tab; this tab plays from memory and "
                "saves nothing");
            area = std::make_shared<StorageAreaCopy>(*area);
        }
        std::unique_ptr<LocalStorageStore> local = LocalStorageStore::Open(area, engine.log);
        if (!owner) {
            storeMode_ = "another tab";
        } else if (local->IsPersistent()) {
            storeMode_ = "saved";
        }
        store_ = std::move(local);
        // The records beside them, in a store of their own, so they outlive the page's run.
        records = OpenPageRecords(area, engine.log);
#else
        const StartupSpan storeSpan("store");
        const std::string folder = ResolveDataDir(options.dataDir);
        // A second window copy stops and says so; a headless run plays on from memory.
        const auto whenHeld =
            headless ? SqliteStore::WhenHeld::PLAY_FROM_MEMORY : SqliteStore::WhenHeld::GIVE_UP;
        std::shared_ptr<SqliteStore> sqlite =
            SqliteStore::Open(SettingsPath(folder), engine.log, whenHeld);
        if (sqlite->HeldByAnotherCopy()) dataFolderInUse_ = folder;
        storeMode_ = sqlite->HeldByAnotherCopy() ? "another copy"
                     : sqlite->IsPersistent()    ? "saved"
                                                 : "memory";
        // The records share the store's one connection, so they are as durable as settings.
        // A store that cannot write still shows what the file holds; so do the records,
        // or a start on a read-only folder would show none and unlock them all again.
        records = sqlite->IsPersistent() ? std::make_shared<GameServicesTables>(
                                               sqlite->Connection(), sqlite->Path(), engine.log)
                                         : GameServicesTables::ReadOnly(sqlite->Path(), engine.log);
        store_ = std::move(sqlite);
        // A headless run never writes into the user's pictures, only into its data folder.
        shareFolder = headless ? folder + "/shared" : ShareFolder(folder);
#endif
    }
    engine.Provide<KeyValueStore>(store_);
    // Before anything is built: every screen is made in the player's language.
    ApplyStartLanguage(engine);
    engine.Provide<AppPlatform>(
        std::make_shared<AppPlatform>(AppPlatform{RuntimePlatform::OTHER, BuildVersion(), ""}));
    gameServicesTables_ = std::move(records);
    imageShares_ = std::make_shared<FolderImageShare>(shareFolder, engine.log);
    engine.Provide<ImageShare>(imageShares_);
    imageShares_->showToast = [this](const std::string& text) { ShowToast(engine, text); };
    engine.Provide<DesktopPreferences>(
        std::make_shared<DesktopPreferences>(DesktopPreferences::FromEnvironment()));

    mixer_ = std::make_shared<SoftwareMixer>();
    engine.Provide<SoftwareMixer>(mixer_);
    textures_ = std::make_shared<TextureRegistry>();
#ifdef __EMSCRIPTEN__
    // A page's first frame is the menu: only the pictures it shows are made before it, the
    // rest after it (WebMain makes them in the frames that follow) or when first drawn.
    textures_->DeferImages(true);
#endif
    {
        const StartupSpan artSpan("art");
        RegisterArt(*textures_);
    }
    {
        const StartupSpan iconSpan("icons");
        RegisterIcons(*textures_);
    }
    engine.Provide<TextureRegistry>(textures_);
    // The window puts the desktop's opener and clipboard in their place.
    urls_ = std::make_shared<RecordingUrlOpener>();
    engine.Provide<UrlOpener>(urls_);
    shares_ = std::make_shared<RecordingTextShare>();
    engine.Provide<TextShare>(shares_);

    scores_ = std::make_unique<ScoreSubmitter>(*store_, engine.log, options.scores,
                                               MakeHttpScoreTransport());
    boards_ = std::make_shared<BoardReader>(scores_->Url(), scores_->PlayerId(),
                                            MakeHttpBoardTransport());
    engine.Provide<OnlineBoards>(boards_);
    engine.Provide<ScoresAddress>(std::make_shared<SessionScoresAddress>(*scores_, *boards_));
    ads_ = MakeSimulatedNetworks(options.ads, seed_);
    engine.Provide<AdNetworks>(ads_);
    if (options.now) {
        // Runs with game time, so a headless run reads the same clock every time.
        const Engine* clockOf = &engine;
        clock_ =
            std::make_shared<LocalClock>(*options.now, [clockOf] { return clockOf->time.time; });
    } else {
        clock_ = std::make_shared<LocalClock>();
    }
    engine.Provide<LocalClock>(clock_);
    engine.Provide<AdConsentPolicy>(
        std::make_shared<AdConsentPolicy>(AdConsentPolicy{options.askAdConsent}));

    headlessAudio_ = std::make_unique<HeadlessAudioDevice>();
    headlessGraphics_ = std::make_unique<HeadlessGraphicsDevice>();
    UseDevices(*headlessGraphics_, *headlessAudio_);
    // The font is baked only when a picture is asked for.
    headlessCapture_ = std::make_shared<HeadlessScreenCapture>(
        static_cast<HeadlessGraphicsDevice&>(*headlessGraphics_), *textures_, engine,
        [this]() -> FontBinding {
            headlessFont_ = BakedTextFont(engine.log);
            if (!headlessFont_) return {};
            return {headlessFont_.get(), RegisterFontAtlas(*textures_, *headlessFont_)};
        });
    engine.Provide<ScreenCapture>(headlessCapture_);
}

void GameSession::UseScreenCapture(std::shared_ptr<ScreenCapture> capture) {
    engine.Provide<ScreenCapture>(std::move(capture));
}

LocalGameServices* GameSession::GameServicesStandIn() const {
    return gameServices_.Get();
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
    engine.Provide<ScreenCapture>(headlessCapture_);
}

void GameSession::Boot() {
    // Made before the scene so it stands when the scene's reporter joins the sign-in event.
    engine.BeginBuild();
    GameObject& servicesObject = engine.CreateObject("GameServices");
    LocalGameServices& services = servicesObject.AddComponent<LocalGameServices>();
    services.UseTables(gameServicesTables_);
    services.displayedLeaderboard = leaderboard_high_scores.name;
    services.showToast = [this](const std::string& text) { ShowToast(engine, text); };
    for (const AchievementDeclaration& achievement : SCORE_ACHIEVEMENTS) {
        services.achievementTitles[achievement.name] = achievement.title;
    }
    engine.EndBuild();
    engine.KeepAcrossLoads(servicesObject);
    gameServices_ = Ref<LocalGameServices>(services);
    engine.Provide<GameServices>(
        std::shared_ptr<GameServices>(services.shared_from_this(), &services));
    // A switch turned off in an earlier run stays off.
    ApplyStoredAudioSwitches(engine);
    RegisterGameScene(engine);
    engine.LoadSceneNow(GAME_SCENE);
}

void GameSession::Frame(float deltaTime) {
    // The networks answer between frames, never inside the call that asked.
    ads_->simulator->Pump(engine.time.time);
    engine.Frame(deltaTime);
    if (audio_) audio_->Pump();
    // A game is queued for the score service the frame it ends; the queue is stored then.
    if (const GameManager* game = Game(); game != nullptr && game->gameOver) {
        const ScoreManager* score = ScoreManager::Instance();
        scores_->GameOver(game->gameRecord, score != nullptr ? score->Score() : 0);
    }
    scores_->Frame(engine.time.realtimeSinceStartup);
    boards_->Frame(engine.time.realtimeSinceStartup);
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

/*
 * When a game ends with premium features enabled, a sequence waits for the frame to finish, reads
 * the screen, registers the picture as a texture and keeps it in `capturedScreenshot`.
 * ShareScreenshot later sends that picture with a message built from the translated template. A
 * null `capturedScreenshot` means there is nothing to share.
 */
#include "ui/ScreenshotSharer.h"

#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Language.h"
#include "platform/engine/SingleInstance.h"
#include "platform/render/TextureRegistry.h"
#include "platform/services/ImageShare.h"
#include "platform/services/ScreenCapture.h"
#include "services/AppInfo.h"
#include "services/ScoreManager.h"

namespace qv {

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains the placeholder
    // is not expanded again. `from` must not be empty: an empty match would be found without end.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

void ScreenshotSharer::Awake() {
    ClaimSingleInstance(*this, instance_);
}

void ScreenshotSharer::OnEnable() {
    gameStateChanged_ = GameManager::GameStateChanged.Join(
        [this](GameState newState, GameState oldState) { OnGameStateChanged(newState, oldState); });
}

void ScreenshotSharer::OnDisable() {
    gameStateChanged_.Leave();
}

void ScreenshotSharer::Start() {
    gameManager = Ref<GameManager>(GetEngine().FindObjectOfType<GameManager>());
}

void ScreenshotSharer::OnGameStateChanged(GameState newState, GameState /*oldState*/) {
    if (newState != GameState::GameOver) return;
    // This instance outlives the scene it started in; the game is the current scene's.
    if (!gameManager) gameManager = Ref<GameManager>(GetEngine().FindObjectOfType<GameManager>());
    if (gameManager && gameManager->enablePremiumFeatures) StartSequence(CRCaptureScreenshot());
}

Sequence ScreenshotSharer::CRCaptureScreenshot() {
    // The earlier game's board must never go out with this game's score: from here
    // until this capture lands there is nothing to share, and after a failed one neither.
    capturedScreenshot.reset();
    // The sequence starts inside the state change, so the read is put off until this frame has
    // been drawn.
    co_await EndOfFrame();
    ScreenCapture* capture = GetEngine().Service<ScreenCapture>();
    std::shared_ptr<const Image> image = capture ? capture->CaptureScreen() : nullptr;
    if (!image) {
        GetEngine().log.Debug("CRCaptureScreenshot: no screen to capture");
        co_return;
    }
    // The share panel shows it as a sprite; registering again replaces the earlier capture.
    if (TextureRegistry* textures = GetEngine().Service<TextureRegistry>()) {
        textures->Register(CAPTURED_TEXTURE, *image, {.mipmaps = true});
    }
    // Set last, so by the time a capture can be seen here its texture has already been registered,
    // if there is a registry.
    capturedScreenshot = std::move(image);
}

std::string ScreenshotSharer::BuildMessage(const std::string& messageTemplate, int score,
                                           const std::string& appName) {
    std::string message = messageTemplate;
    ReplaceAll(message, "[score]", std::to_string(score));
    ReplaceAll(message, "[AppName]", appName);
    // The tag is the name without its spaces: "Dot Rings" gives "#DotRings". "[AppName]" does not
    // match inside "[#AppName]", so the earlier replacement leaves this placeholder whole.
    std::string tag = "#";
    for (const char c : appName) {
        if (c != ' ') tag += c;
    }
    ReplaceAll(message, "[#AppName]", tag);
    return message;
}

void ScreenshotSharer::ShareScreenshot() {
    Engine& engine = GetEngine();
    if (!capturedScreenshot) {
        engine.log.Debug("ShareScreenshot: FAIL. No captured screenshot.");
        return;
    }
    const ScoreManager* score = ScoreManager::Instance();
    const AppInfo* info = AppInfo::Instance();
    // The score is read at the time of sharing, not stored with the capture. Without a score
    // manager the message says 0; without app info the name is empty and the tag is a bare "#".
    const std::string message = BuildMessage(Tr(shareMessage), score ? score->Score() : 0,
                                             info ? info->APP_NAME : std::string());
    ImageShare* share = engine.Service<ImageShare>();
    if (share == nullptr) {
        engine.log.Debug("ShareScreenshot: no share sheet on this platform");
        return;
    }
    share->ShareImage(*capturedScreenshot, screenshotFilename, message, "");
}

}  // namespace qv

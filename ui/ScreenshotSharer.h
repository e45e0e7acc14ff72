#pragma once
// Captures the final board when a game ends and shares it as a picture with
// a message made from a template. One instance survives scene loads; it
// reads the premium switch of the game of the current scene.
#include <memory>
#include <string>

#include "core/GameState.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/StaticEvent.h"
#include "platform/render/Image.h"

namespace qv {

class GameManager;

class ScreenshotSharer : public Component {
public:
    static ScreenshotSharer* Instance() { return instance_.Get(); }

    /// "[score]", "[AppName]" and "[#AppName]" are replaced, every occurrence, in that order.
    std::string shareMessage = "Awesome! I've just scored [score] in [AppName]! [#AppName]";
    std::string screenshotFilename = "screenshot.png";
    /// The last capture, kept until the next one; null before the first.
    std::shared_ptr<const Image> capturedScreenshot;
    /// The game of the current scene; found again after a scene load.
    Ref<GameManager> gameManager;

    void OnGameStateChanged(GameState newState, GameState oldState);
    /// Waits for the end of the frame, then reads the drawn frame into capturedScreenshot.
    Sequence CRCaptureScreenshot();
    /// The share panel's share button.
    void ShareScreenshot();

    /// Name under which the last capture is in the texture registry, for the share panel's
    /// preview.
    static constexpr const char* CAPTURED_TEXTURE = "captured_screenshot";

    /// The template with its placeholders filled in.
    static std::string BuildMessage(const std::string& messageTemplate, int score,
                                    const std::string& appName);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    static inline Ref<ScreenshotSharer> instance_;
    Connection gameStateChanged_;
};

}  // namespace qv

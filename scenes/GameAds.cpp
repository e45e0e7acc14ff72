// The advertising objects of the game scene, with their scene values. They
// are single instances: a reloaded scene brings copies that remove themselves.
#include "ads/AdConsent.h"
#include "ads/AdDisplayer.h"
#include "ads/AdOverlay.h"
#include "ads/AdOverlayGuard.h"
#include "ads/AdsInitializer.h"
#include "ads/Adsss.h"
#include "ads/InterstitialAdsManager.h"
#include "ads/NoAdsTodayOffer.h"
#include "ads/RewardedAdsManager.h"
#include "assets/Art.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "scenes/AdSettings.h"
#include "scenes/GameScene.h"
#include "scenes/ScreenKit.h"

namespace qv {

namespace {

// Above every screen, panel and banner of the game.
constexpr int ORDER_AD = 2000;
// Over a panel's card, under the alerts.
constexpr int ORDER_NO_ADS_BUTTON = 1500;

// The position is an offset from the parent's centre, y up, since the object gets no RectTransform
// and the canvas then only shifts the parent's rectangle by it.
GameObject& Node(Engine& engine, const std::string& name, GameObject& parent, Vec2 at) {
    GameObject& o = engine.CreateObject(name, &parent);
    o.SetLocalPosition({at.x, at.y, 0.0f});
    return o;
}

// Returns the renderer so that callers can keep a Ref to it. The default texture is the panel's;
// flat areas pass ART_WHITE instead.
SpriteRenderer& Box(Engine& engine, const std::string& name, GameObject& parent, Vec2 at, Vec2 size,
                    Color color, int order, const char* texture = ART_PANEL) {
    SpriteRenderer& sprite = Node(engine, name, parent, at).AddComponent<SpriteRenderer>();
    sprite.texture = texture;
    sprite.size = size;
    sprite.color = color;
    sprite.order = order;
    return sprite;
}

// The value goes through Translate, so pass source text, not text already translated. Callers set
// the anchor on the returned renderer when the text must grow to one side.
TextRenderer& Label(Engine& engine, const std::string& name, GameObject& parent, Vec2 at,
                    const std::string& value, float height, Color color, int order) {
    TextRenderer& text = Node(engine, name, parent, at).AddComponent<TextRenderer>();
    text.Translate(value);
    text.height = height;
    text.color = color;
    text.order = order;
    return text;
}

const Color WHITE = ColorFromHex(0xFFFFFF);
const Color INK = ColorFromHex(0x1B2433);
const Color SOFT = ColorFromHex(0x6B7A90);

// The house ad: the maker's other game, a board of sliding tiles, drawn here.
void BuildCard(Engine& engine, GameObject& card, AdOverlay& overlay) {
    // Starts above the blocker at ORDER_AD + 5. The card uses o to o + 5, which is 2010 to 2015,
    // and so stays under toasts at 3000.
    const int o = ORDER_AD + 10;
    Box(engine, "AdCardFace", card, {0.0f, 0.0f}, {470.0f, 760.0f}, ColorFromHex(0xF5F1E8), o,
        ART_WHITE);
    Box(engine, "AdCardSky", card, {0.0f, 150.0f}, {470.0f, 460.0f}, ColorFromHex(0x3A2F6B), o + 1,
        ART_WHITE);
    Label(engine, "AdBadge", card, {-222.0f, 369.0f}, "Ad", 22.0f, ColorFromHex(0xFFD54F), o + 3)
        .anchor = TextAnchor::LEFT;
    Label(engine, "AdTitle", card, {0.0f, 318.0f}, "VANTILE", 76.0f, WHITE, o + 3);
    Label(engine, "AdTagline", card, {0.0f, 262.0f}, "slide the tiles, light the board", 24.0f,
          ColorFromHex(0xC9C2F0), o + 3);
    // Indexed by cell number, so the empty cell has an entry too. Dropping it would make the last
    // tile read past the end.
    const Color tiles[] = {ColorFromHex(0xF2994A), ColorFromHex(0x56CCF2), ColorFromHex(0x6FCF97),
                           ColorFromHex(0xBB6BD9), ColorFromHex(0xF2C94C), ColorFromHex(0xEB5757),
                           ColorFromHex(0x2D9CDB), ColorFromHex(0x27AE60), ColorFromHex(0x9B51E0)};
    // Three tiles of 84 with two gaps of 8 make 268; the remaining 18 units leave a margin of 9 on
    // each side. The centre, y 80, is also that of the middle row of tiles.
    Box(engine, "AdBoard", card, {0.0f, 80.0f}, {286.0f, 286.0f}, ColorFromHex(0x2A2250), o + 2,
        ART_WHITE);
    for (int i = 0; i < 9; ++i) {
        // One tile missing, as the puzzle keeps a gap to slide through.
        if (i == 7) continue;
        // Cells are numbered along the rows from the top left, 92 units apart. Cell 5 is column 2
        // of row 1: x = 92, y = 172 - 92 = 80.
        const float x = static_cast<float>(i % 3 - 1) * 92.0f;
        const float y = 172.0f - static_cast<float>(i / 3) * 92.0f;
        Box(engine, "AdTile" + std::to_string(i), card, {x, y}, {84.0f, 84.0f}, tiles[i], o + 3,
            ART_WHITE);
    }
    Label(engine, "AdPitch", card, {0.0f, -130.0f}, "From the makers of Quorvel", 28.0f, INK,
          o + 3);
    Label(engine, "AdPitch2", card, {0.0f, -172.0f}, "100 hand-made boards, no timers", 24.0f, SOFT,
          o + 3);
    // Only a face and a label: no Button is attached, so the one button built on this card is the
    // close.
    Box(engine, "AdInstall", card, {0.0f, -275.0f}, {300.0f, 90.0f}, ColorFromHex(0x27AE60), o + 2);
    Label(engine, "AdInstallLabel", card, {0.0f, -275.0f}, "PLAY FREE", 40.0f, WHITE, o + 3);

    // Half of the 64-unit face reaches x 227 and y 372, which leaves 8 units to the card's edges
    // at 235 and 380.
    GameObject& close = Node(engine, "BtnCloseAd", card, {195.0f, 340.0f});
    SpriteRenderer& face = close.AddComponent<SpriteRenderer>();
    face.texture = ART_PANEL;
    face.size = {64.0f, 64.0f};
    face.color = Color{0.0f, 0.0f, 0.0f, 0.55f};
    face.order = o + 4;
    Button& button = close.AddComponent<Button>();
    // The click area is separate from the sprite's size; change both together or presses will not
    // match the face.
    button.size = {64.0f, 64.0f};
    AdOverlay* owner = &overlay;
    // Holds a bare pointer to the overlay. The button is built beneath the overlay's own object;
    // moved out of that tree, it could outlive its target.
    button.Bind("CloseAd", [owner] { owner->CloseAd(); });
    overlay.interstitialClose = Ref<Button>(button);
    // A child of the button, so (0, 0) is the button's centre and not the card's.
    overlay.interstitialCloseLabel = Ref<TextRenderer>(
        Label(engine, "BtnCloseAdLabel", close, {0.0f, 0.0f}, "2", 34.0f, WHITE, o + 5));
}

void BuildVideo(Engine& engine, GameObject& video, AdOverlay& overlay) {
    // The same layer range as the interstitial card, so the two would mix on screen if both were
    // active at once.
    const int o = ORDER_AD + 10;
    Label(engine, "VideoHeader", video, {0.0f, 300.0f}, "REWARDED VIDEO", 40.0f, WHITE, o + 3);
    Box(engine, "VideoScreen", video, {0.0f, 90.0f}, {460.0f, 300.0f}, ColorFromHex(0x3A2F6B),
        o + 1, ART_WHITE);
    Label(engine, "VideoTitle", video, {0.0f, 150.0f}, "VANTILE", 64.0f, WHITE, o + 3);
    const Color tiles[] = {ColorFromHex(0xF2994A), ColorFromHex(0x56CCF2), ColorFromHex(0x6FCF97),
                           ColorFromHex(0xBB6BD9)};
    for (int i = 0; i < 4; ++i) {
        // Centres at -135, -45, 45 and 135 keep the row symmetric about the middle, with 12 units
        // between tiles.
        Box(engine, "VideoTile" + std::to_string(i), video,
            {-135.0f + static_cast<float>(i) * 90.0f, 40.0f}, {78.0f, 78.0f}, tiles[i], o + 2);
    }
    overlay.countdown = Ref<TextRenderer>(Label(engine, "VideoCountdown", video, {0.0f, -120.0f},
                                                "Reward in 5", 44.0f, WHITE, o + 3));
    // The track takes its width from the overlay's own progressWidth, so the drawn track follows
    // when that value changes.
    Box(engine, "VideoTrack", video, {0.0f, -185.0f}, {overlay.progressWidth, 18.0f},
        Color{1.0f, 1.0f, 1.0f, 0.25f}, o + 1, ART_WHITE);
    // Starts at zero width, at the same place as the track and one layer above it. The overlay
    // keeps the sprite.
    overlay.progress =
        Ref<SpriteRenderer>(Box(engine, "VideoProgress", video, {0.0f, -185.0f}, {0.0f, 18.0f},
                                ColorFromHex(0xFFD54F), o + 2, ART_WHITE));
    GameObject& close = Node(engine, "BtnCloseVideo", video, {0.0f, -300.0f});
    SpriteRenderer& face = close.AddComponent<SpriteRenderer>();
    face.texture = ART_PANEL;
    face.size = {320.0f, 84.0f};
    face.color = ColorFromHex(0x2D6CDF);
    face.order = o + 2;
    Button& button = close.AddComponent<Button>();
    button.size = {320.0f, 84.0f};
    AdOverlay* owner = &overlay;
    // Both cards' close buttons call the same method, so telling an interstitial from a rewarded
    // video is left to the overlay.
    button.Bind("CloseAd", [owner] { owner->CloseAd(); });
    overlay.rewardedClose = Ref<Button>(button);
    overlay.rewardedCloseLabel = Ref<TextRenderer>(Label(
        engine, "BtnCloseVideoLabel", close, {0.0f, 0.0f}, "SKIP, NO REWARD", 30.0f, WHITE, o + 3));
}

}  // namespace

// Builds the four parts of the overlay under one canvas, hands each to AdOverlay as a Ref and
// leaves them all hidden. From back to front they are the banner at ORDER_AD, the blocker at + 5
// and the two cards from + 10; new parts must keep to these bands.
void BuildAdOverlay(Engine& engine) {
    // An alert asked for while a full-screen ad shows would open behind the card: it waits.
    alerts::holdWhile = [](const Engine& e) {
        // The service is looked up at each call, so it may be registered after this function has
        // run. With no service or no simulator, alerts are not held.
        const AdNetworks* networks = e.Service<AdNetworks>();
        return networks != nullptr && networks->simulator && networks->simulator->Showing();
    };
    GameObject& root = engine.CreateObject("AdOverlay");
    root.AddComponent<Canvas>();
    AdOverlay& overlay = root.AddComponent<AdOverlay>();

    // Measured from the centre of the safe area, 22 units above the foot of the 960-unit design at
    // -480. The parts of the strip are placed relative to this point.
    GameObject& strip = Node(engine, "AdBanner", root, {0.0f, -458.0f});
    Box(engine, "AdBannerFace", strip, {0.0f, 0.0f},
        {AdOverlay::BANNER_WIDTH, AdOverlay::BANNER_HEIGHT}, ColorFromHex(0xF5F1E8), ORDER_AD,
        ART_WHITE);
    Box(engine, "AdBannerTile", strip, {-118.0f, 0.0f}, {32.0f, 32.0f}, ColorFromHex(0xBB6BD9),
        ORDER_AD + 1);
    // From beside the tile, so a longer word in the badge keeps clear of it.
    Label(engine, "AdBannerText", strip, {-96.0f, 0.0f}, "VANTILE - play free", 22.0f, INK,
          ORDER_AD + 1)
        .anchor = TextAnchor::LEFT;
    // At the strip's right end whatever the word's length ("Ad", "Anzeige").
    Label(engine, "AdBannerBadge", strip, {134.0f, 10.0f}, "Ad", 14.0f, SOFT, ORDER_AD + 1).anchor =
        TextAnchor::RIGHT;
    overlay.banner = Ref<GameObject>(strip);

    // Takes every press meant for the game while a full-screen ad shows.
    GameObject& blocker = Node(engine, "AdBlocker", root, {0.0f, 0.0f});
    SpriteRenderer& dim = blocker.AddComponent<SpriteRenderer>();
    dim.texture = ART_WHITE;
    // A wide screen shows 960 units of height, so 4000 units of width cover shapes up to about 4.1
    // to 1.
    dim.size = {4000.0f, 4000.0f};
    // Opaque: a player must never take the game's board or panel under it for part of the ad.
    dim.color = Color{0.02f, 0.03f, 0.07f, 1.0f};
    // Over the banner, which ends at ORDER_AD + 1, and under the cards, so their close buttons
    // stay visible.
    dim.order = ORDER_AD + 5;
    blocker.AddComponent<InputBlocker>();
    overlay.blocker = Ref<GameObject>(blocker);

    GameObject& card = Node(engine, "AdInterstitial", root, {0.0f, 0.0f});
    BuildCard(engine, card, overlay);
    overlay.interstitialCard = Ref<GameObject>(card);
    GameObject& video = Node(engine, "AdRewarded", root, {0.0f, 0.0f});
    BuildVideo(engine, video, overlay);
    overlay.rewardedCard = Ref<GameObject>(video);

    strip.SetActive(false);
    blocker.SetActive(false);
    card.SetActive(false);
    video.SetActive(false);
}

// Creates each advertising object as a root with one component and fills in its ids from a single
// AdSettings. Nothing is requested here; the function only sets fields and builds objects.
void BuildAds(Engine& engine) {
    const AdSettings ids;

    AdsInitializer& init = engine.CreateObject("AdsInitializer").AddComponent<AdsInitializer>();
    init.testMode = ids.testMode;
    init.adColonyAppId = ids.adColonyAppId;
    init.adColonyRewardedId = ids.adColonyRewardedId;
    init.adColonyInterstitialId = ids.adColonyInterstitialId;
    init.ironSourceAppKey = ids.ironSourceAppKey;
    init.ChartboostInUse = true;
    engine.CreateObject("AdConsentPrompt").AddComponent<AdConsentPrompt>();

    InterstitialAdsManager& interstitials =
        engine.CreateObject("InterstitialAdsManager").AddComponent<InterstitialAdsManager>();
    // The managers are given both the real and the test unit, so no choice by testMode is made
    // here, unlike for the controller below.
    interstitials.interstitialAdId = ids.interstitialId;
    interstitials.testInterstitialAdId = ids.testInterstitialId;

    RewardedAdsManager& rewarded =
        engine.CreateObject("RewardedAdsManager").AddComponent<RewardedAdsManager>();
    rewarded.rewardedAdId = ids.rewardedId;
    rewarded.testRewardedAdId = ids.testRewardedId;

    engine.CreateObject("AdDisplayer").AddComponent<AdDisplayer>();

    // The controller has no test switch of its own; the scene hands it the
    // test units while the game runs in test mode.
    GameObject& controllerObject = engine.CreateObject("Adsss");
    Adsss& controller = controllerObject.AddComponent<Adsss>();
    // There is one test unit for each kind, so in test mode the first and second banner share an
    // id, as do the two rewarded units.
    controller.bannerId = ids.testMode ? ids.testBannerId : ids.bannerId;
    controller.bannerId2 = ids.testMode ? ids.testBannerId : ids.bannerId2;
    controller.InterstitialId = ids.testMode ? ids.testInterstitialId : ids.interstitialId;
    controller.RewardedId = ids.testMode ? ids.testRewardedId : ids.rewardedId;
    controller.RewardedId2 = ids.testMode ? ids.testRewardedId : ids.rewardedId2;
    controller.ringDiscardsToReward = 5;
    controller.bannerAdCounter = 2;
    controller.useSecondBanner = true;
    // RewardedId2 is filled in even so, which lets this switch be turned on without touching the
    // ids.
    controller.useSecondRewarded = false;

    engine.CreateObject("AdOverlayGuard").AddComponent<AdOverlayGuard>();

    // The settings panel's "No ads today" button.
    NoAdsTodayOffer& offer = engine.CreateObject("NoAdsTodayOffer").AddComponent<NoAdsTodayOffer>();
    // Between the panel's last row and its close, which it would cover at its default place.
    offer.position = {0.0f, -306.0f};
    // A name and a builder. The builder can run after this function has returned, so it captures
    // nothing and must use the engine it is given, not locals such as ids or offer.
    offer.button = {"BtnNoAdsToday", [](Engine& e) -> GameObject& {
                        GameObject& o = e.CreateObject("BtnNoAdsToday");
                        SpriteRenderer& face = o.AddComponent<SpriteRenderer>();
                        face.texture = ART_PANEL;
                        // The same size as the rows of the settings panel, so the button lines up
                        // with them in their column. PanelColumn may later reduce the height of
                        // both the face and the click area.
                        face.size = {kit::PANEL_ROW_WIDTH, kit::PANEL_ROW};
                        face.color = ColorFromHex(0x27AE60);
                        face.order = ORDER_NO_ADS_BUTTON;
                        Button& b = o.AddComponent<Button>();
                        b.size = face.size;
                        // Calls a static method and captures no pointer, so the button does not
                        // depend on the lifetime of the offer object made above.
                        b.Bind("ShowAlertNoAdsConfirmation", [] { NoAdsTodayOffer::Offer(); });
                        Label(e, "BtnNoAdsTodayLabel", o, {0.0f, 0.0f}, "NO ADS TODAY",
                              kit::PANEL_LABEL, WHITE, ORDER_NO_ADS_BUTTON + 1);
                        return o;
                    }};
}

}  // namespace qv

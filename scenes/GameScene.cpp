/*
 * Builds the game scene in code and makes the templates that spawn rings, bursts and lines during
 * play. RegisterGameScene hands the engine a builder function; when that runs, it creates the
 * services, camera, board, holder, managers and screens first, and then joins them by references,
 * because many of them point at each other. Templates are functions stored in the game manager, so
 * making one creates no object. Sounds take a path of their own: an entry may start without its
 * clip and wait in a shared list until MakeNextDeferredSound fills it.
 */
#include "scenes/GameScene.h"

#include "assets/Art.h"
#include "assets/ArtSymbols.h"
#include "assets/SoundBank.h"
#include "board/CameraController.h"
#include "board/DotManager.h"
#include "board/GameSaver.h"
#include "board/PlayRecords.h"
#include "core/DotController.h"
#include "core/GameManager.h"
#include "core/RingController.h"
#include "core/RingSymbols.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/ViewFiller.h"
#include "scenes/SceneAssets.h"
#include "services/CoinManager.h"
#include "services/ScoreManager.h"
#include "services/SoundManager.h"
#include "ui/FirstGameHint.h"
#include "ui/GameServicesAccess.h"
#include "ui/KeyboardPlay.h"
#include "ui/OutsideServicesLink.h"
#include "ui/StoreLinks.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

// Draw orders share one scale with the screens. The cursor lies over the slot bases but under the
// rings. RingTemplate adds the ring type's value to ORDER_RING, so that value must stay below 5
// for the symbols to remain above every ring.
constexpr int ORDER_BACKGROUND = -100;
constexpr int ORDER_SLOT = 0;
constexpr int ORDER_CURSOR = 5;
constexpr int ORDER_RING = 10;
constexpr int ORDER_SYMBOL = 15;
constexpr int ORDER_LINE = 20;
constexpr int ORDER_BURST = 50;
constexpr int ORDER_HINT = 60;

// Entries built while their sounds were put off, filled in as the sounds are made.
std::vector<std::weak_ptr<Sound>>& EntriesWaiting() {
    // Created at the first call and shared by MakeEntry and MakeNextDeferredSound. The weak
    // pointers let an entry die with its owner instead of being kept alive by this list. No lock
    // guards it, so both functions must run on the same thread.
    static std::vector<std::weak_ptr<Sound>> waiting;
    return waiting;
}

// The entry returned always has a name, but its clip may be empty. It then either carries
// pendingClip, which fetches the clip on demand, or sits in the waiting list.
SoundRef MakeEntry(const char* name) {
    auto sound = std::make_shared<Sound>();
    sound->name = name;
    // A clip still being made on another thread is taken at its first play, so the first
    // frame does not wait for the synthesis. Where no thread makes them (the page), a sound
    // put off is filled in once it is made.
    if (SoundUnderWay(name)) {
        // Copied into a string because the lambda is kept in the entry and outlives this call,
        // while the caller's pointer need not.
        const std::string clipName = name;
        sound->pendingClip = [clipName] { return SceneSound(clipName); };
    } else {
        sound->clip = SceneSound(name);
        if (!sound->clip) EntriesWaiting().push_back(sound);
    }
    return sound;
}

void BuildServices(Engine& engine) {
    engine.CreateObject("ScoreManager").AddComponent<ScoreManager>();
    // The component already exists when this value is set, so its constructor cannot see the 3; it
    // has to be read later.
    engine.CreateObject("CoinManager").AddComponent<CoinManager>().initialCoins = 3;

    GameObject& soundObject = engine.CreateObject("SoundManager");
    soundObject.AddComponent<AudioSource>();
    SoundManager& sound = soundObject.AddComponent<SoundManager>();
    sound.button = MakeEntry("button");
    sound.lineDestroy = MakeEntry("lineDestroy");
    sound.comboDestroy = MakeEntry("comboDestroy");
    sound.dropRing = MakeEntry("dropRing");
    sound.gameOver = MakeEntry("gameOver");
    sound.tick = MakeEntry("tick");
    sound.rewarded = MakeEntry("rewarded");
    BuildOutsideServices(engine);
}

// The state takes the clip's own name, so code that plays it must use that name. The clip must not
// be null, as it is dereferenced here.
void AddClearAnimation(GameObject& object, const ClipRef& clip) {
    Animator& animator = object.AddComponent<Animator>();
    animator.states.push_back({clip->name, clip});
    // Off until the clearing switches it on.
    animator.SetEnabled(false);
}

}  // namespace

std::vector<Color> RingColorTable() {
    return {
        ColorFromHex(0xE69F00),  // orange
        ColorFromHex(0x56B4E9),  // sky blue
        ColorFromHex(0x009E73),  // bluish green
        ColorFromHex(0xCC79A7),  // reddish purple
        ColorFromHex(0xF0E442),  // yellow
        ColorFromHex(0x0072B2),  // blue
        ColorFromHex(0xD55E00),  // vermillion
    };
}

// Every value other than the big and normal types falls through to the small ring's art and name.
Template RingTemplate(int ringType) {
    const auto type = static_cast<RingType>(ringType);
    const ArtRing art = type == RingType::BIG_RING      ? ArtRing::BIG
                        : type == RingType::NORMAL_RING ? ArtRing::NORMAL
                                                        : ArtRing::SMALL;
    const char* name = type == RingType::BIG_RING      ? "BigRing"
                       : type == RingType::NORMAL_RING ? "NormalRing"
                                                       : "SmallRing";
    // Everything is captured by value, and name points at a string literal, so the template can be
    // run long after this call has returned.
    return {name, [type, art, name](Engine& engine) -> GameObject& {
                GameObject& ring = engine.CreateObject(name);
                SpriteRenderer& sprite = ring.AddComponent<SpriteRenderer>();
                sprite.texture = ArtRingTexture(art);
                const float d = ArtRingWorldSize(art);
                sprite.size = {d, d};
                sprite.order = ORDER_RING + static_cast<int>(type);
                ring.AddComponent<RingController>().ringType = type;
                AddClearAnimation(ring, RingClearClip());
                RingSymbols& symbols = ring.AddComponent<RingSymbols>();
                symbols.symbolTextures.assign(ART_RING_SYMBOLS.begin(), ART_RING_SYMBOLS.end());
                // Half a band in from the outer edge is the middle of the band: with an outer
                // radius of 1.0 and a band of 0.2, the symbols would sit at 0.9.
                symbols.radius = ArtRingOuterRadius(art) - 0.5f * ART_RING_BAND;
                // Neighbouring sizes sit at angles apart, so symbols never touch across the
                // narrow gap between two bands.
                symbols.angles = type == RingType::BIG_RING ? std::vector<float>{45, 135, 225, 315}
                                 : type == RingType::NORMAL_RING
                                     ? std::vector<float>{0, 90, 180, 270}
                                     : std::vector<float>{90, 210, 330};
                symbols.size = ART_RING_SYMBOL_WORLD_SIZE;
                symbols.order = ORDER_SYMBOL;
                return ring;
            }};
}

// No start colour is set here, unlike in the combo burst, so the particles keep the component's
// default unless whoever creates the burst sets one.
Template RingBurstTemplate() {
    return {"RingExplode", [](Engine& engine) -> GameObject& {
                GameObject& burst = engine.CreateObject("RingExplode");
                ParticleBurst& particles = burst.AddComponent<ParticleBurst>();
                particles.count = 26;
                particles.minSpeed = 2.0f;
                particles.maxSpeed = 5.5f;
                particles.size = 0.42f;
                particles.lifetime = 0.75f;
                particles.order = ORDER_BURST;
                return burst;
            }};
}

Template ComboBurstTemplate() {
    return {"ComboExplode", [](Engine& engine) -> GameObject& {
                GameObject& burst = engine.CreateObject("ComboExplode");
                ParticleBurst& particles = burst.AddComponent<ParticleBurst>();
                particles.count = 36;
                particles.startColor = ColorFromHex(0xFFD54F);
                particles.minSpeed = 2.5f;
                particles.maxSpeed = 6.0f;
                particles.lifetime = 0.8f;
                particles.size = 0.34f;
                particles.gravity = 1.0f;
                // Far above ORDER_BURST, so the burst covers the board, yet below the combo
                // banner's text at 420 and the game-over overlay, which starts at 450.
                particles.order = 400;
                return burst;
            }};
}

Template LineTemplate() {
    return {"Line", [](Engine& engine) -> GameObject& {
                GameObject& line = engine.CreateObject("Line");
                SpriteRenderer& sprite = line.AddComponent<SpriteRenderer>();
                sprite.texture = ART_LINE_MARKER;
                sprite.size = ART_LINE_MARKER_WORLD_SIZE;
                sprite.order = ORDER_LINE;
                // The flash starts switched off, as the rings' clear animation does, so a new line
                // marker shows still until its animator is enabled.
                AddClearAnimation(line, LineFlashClip());
                return line;
            }};
}

namespace {

// The order matters: a reference can be set only once its target exists, so the managers and
// screens are created before the block that wires them together.
void BuildGameScene(Engine& engine) {
    BuildServices(engine);

    GameObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.SetPosition(CAMERA_POSITION);
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.orthographicSize = 6.6f;
    // The outer slot centres lie 2.25 either side of the camera (-1.28 - 2.25 = -3.53 and -1.28 +
    // 2.25 = 0.97), so a half width of 3.75 leaves 1.5 units beyond them for the rings and a
    // margin.
    camera.minHalfWidth = 3.75f;
    camera.background = ColorFromHex(0x0E1A2B);
    CameraController& shake = cameraObject.AddComponent<CameraController>();

    GameObject& background = engine.CreateObject("Background");
    background.SetPosition({CAMERA_POSITION.x, CAMERA_POSITION.y, 5.0f});
    SpriteRenderer& backdrop = background.AddComponent<SpriteRenderer>();
    backdrop.texture = ART_BACKGROUND;
    backdrop.order = ORDER_BACKGROUND;
    background.AddComponent<ViewFiller>();

    GameObject& board = engine.CreateObject("Board");
    std::vector<Ref<GameObject>> slots;
    for (std::size_t i = 0; i < SLOT_POSITIONS.size(); ++i) {
        // The number in the name is the board index. The middle row runs right to left, so Dot3 is
        // at (0.97, -0.05), under Dot2, and Dot5 is at the left edge.
        GameObject& slot = engine.CreateObject("Dot" + std::to_string(i), &board);
        slot.SetPosition({SLOT_POSITIONS[i].x, SLOT_POSITIONS[i].y, 0.0f});
        SpriteRenderer& base = slot.AddComponent<SpriteRenderer>();
        base.texture = ART_SLOT_BASE;
        base.size = {ART_SLOT_BASE_WORLD_SIZE, ART_SLOT_BASE_WORLD_SIZE};
        base.color = Color{0.62f, 0.72f, 0.86f, 0.55f};
        base.order = ORDER_SLOT;
        slot.AddComponent<DotController>();
        // Appended in index order, so entry i of the list given to the DotManager is the slot at
        // SLOT_POSITIONS[i]. Reordering either one would break that match.
        slots.emplace_back(slot);
    }

    // The pad marks home; it is not the holder, whose children must be rings only.
    GameObject& pad = engine.CreateObject("HolderPad");
    pad.SetPosition({GameManager::HOLDER_HOME.x, GameManager::HOLDER_HOME.y, 0.0f});
    SpriteRenderer& padSprite = pad.AddComponent<SpriteRenderer>();
    padSprite.texture = ART_SLOT_BASE;
    padSprite.size = {ART_SLOT_BASE_WORLD_SIZE, ART_SLOT_BASE_WORLD_SIZE};
    padSprite.color = Color{0.75f, 0.9f, 1.0f, 0.35f};
    padSprite.order = ORDER_SLOT;

    // Starts at the same spot as the pad but is a separate object with no sprite, so moving the
    // holder leaves the pad where it is.
    GameObject& holder = engine.CreateObject("RandomPoint");
    holder.SetPosition({GameManager::HOLDER_HOME.x, GameManager::HOLDER_HOME.y, 0.0f});

    GameObject& evaluation = engine.CreateObject("DotManager");
    DotManager& dots = evaluation.AddComponent<DotManager>();
    GameObject& game = engine.CreateObject("GameManager");
    GameManager& manager = game.AddComponent<GameManager>();

    UIManager& screens = BuildScreens(engine);
    screens.gameManager = Ref<GameManager>(manager);
    screens.vantileBundleId = VANTILE_PACKAGE_ID;
    // Kept by the screen manager, not the SoundManager. Its clip too may come late, which is why
    // MakeNextDeferredSound reports new clips.
    screens.music = MakeEntry("music");
    OutsideServicesLink& outside = screens.Object().AddComponent<OutsideServicesLink>();
    // One component serves both roles. It is held through plain pointers, so it is placed on the
    // screen manager's own object and must not be removed while the screens use it.
    screens.gameServices = &outside;
    screens.screenshots = &outside;

    dots.gameManager = Ref<GameManager>(manager);
    dots.uIManager = Ref<UIManager>(screens);
    dots.cameraControler = Ref<CameraController>(shake);
    dots.dots = slots;
    // These come from the same functions as the clips in the ring template's animator and the
    // combo banner's animator, so a change to either function reaches both users.
    dots.bigRingScale = RingClearClip();
    dots.comboText = ComboTextClip();

    manager.dotManager = Ref<DotManager>(dots);
    manager.uIManager = Ref<UIManager>(screens);
    manager.randomPoint = Ref<GameObject>(holder);
    manager.bigRing = RingTemplate(static_cast<int>(RingType::BIG_RING));
    manager.normalRing = RingTemplate(static_cast<int>(RingType::NORMAL_RING));
    manager.smallRing = RingTemplate(static_cast<int>(RingType::SMALL_RING));
    manager.ringExplode = RingBurstTemplate();
    manager.comboExplode = ComboBurstTemplate();
    manager.line = LineTemplate();
    manager.ringColors = RingColorTable();

    // Before the saver: its per-frame step commits the turn the records write into.
    engine.CreateObject("PlayRecords").AddComponent<PlayRecords>().gameManager =
        Ref<GameManager>(manager);
    GameSaver& saver = engine.CreateObject("GameSaver").AddComponent<GameSaver>();
    saver.gameManager = Ref<GameManager>(manager);
    saver.dotManager = Ref<DotManager>(dots);
    // Set only now because the saver is created after the screens, the game manager and the dot
    // manager, two of which it refers to itself.
    screens.gameSaver = Ref<GameSaver>(saver);

    GameObject& keyboardObject = engine.CreateObject("KeyboardPlay");
    KeyboardPlay& keyboard = keyboardObject.AddComponent<KeyboardPlay>();
    GameObject& cursor = engine.CreateObject("KeyboardCursor");
    // Four corner brackets around the slot: a square frame, which no ring is, where a
    // round highlight beside a big ring read as one ring more.
    const float half = 1.2f;
    const float arm = 0.5f;
    const float bar = 0.1f;
    // Counts across all corners, giving the eight parts (four corners with two bars each) distinct
    // names from 0 to 7.
    int piece = 0;
    for (const float sx : {-1.0f, 1.0f}) {
        for (const float sy : {-1.0f, 1.0f}) {
            // Centres are pulled in by half a bar so that the outer edges land exactly on half.
            // For the top right corner the flat bar is centred at (0.95, 1.15) and spans x 0.7 to
            // 1.2 and y 1.1 to 1.2; the upright one is centred at (1.15, 0.95). They overlap in
            // the corner, leaving no notch.
            const Vec2 along[] = {{sx * (half - arm * 0.5f), sy * (half - bar * 0.5f)},
                                  {sx * (half - bar * 0.5f), sy * (half - arm * 0.5f)}};
            const Vec2 sizes[] = {{arm, bar}, {bar, arm}};
            for (int i = 0; i < 2; ++i) {
                GameObject& part =
                    engine.CreateObject("KeyboardCursorPart" + std::to_string(piece++), &cursor);
                part.SetLocalPosition({along[i].x, along[i].y, 0.0f});
                SpriteRenderer& sprite = part.AddComponent<SpriteRenderer>();
                sprite.texture = ART_WHITE;
                sprite.size = sizes[i];
                sprite.color = ColorFromHex(0xFFF3B0);
                sprite.order = ORDER_CURSOR;
            }
        }
    }
    // The parts are children with local positions, so moving or showing this one object moves or
    // shows the whole frame.
    cursor.SetActive(false);
    keyboard.gameManager = Ref<GameManager>(manager);
    keyboard.dotManager = Ref<DotManager>(dots);
    keyboard.uIManager = Ref<UIManager>(screens);
    keyboard.cursor = Ref<GameObject>(cursor);

    FirstGameHint& hint = engine.CreateObject("FirstGameHint").AddComponent<FirstGameHint>();
    GameObject& pointer = engine.CreateObject("HintPointer");
    SpriteRenderer& pointerSprite = pointer.AddComponent<SpriteRenderer>();
    pointerSprite.texture = ART_HINT_POINTER;
    pointerSprite.size = {ART_HINT_POINTER_WORLD_SIZE, ART_HINT_POINTER_WORLD_SIZE};
    pointerSprite.color = ColorFromHex(0xFFFFFF);
    pointerSprite.order = ORDER_HINT;
    pointer.SetActive(false);
    hint.gameManager = Ref<GameManager>(manager);
    hint.dotManager = Ref<DotManager>(dots);
    hint.pointer = Ref<GameObject>(pointer);
    // Built hidden with the coin counter, so looked for among every object, shown or not.
    for (GameObject* object : engine.Objects()) {
        // The name must match the one given in BuildBottom, and BuildScreens must already have
        // run. Without a match the note simply stays unset.
        if (object->name == "HintCoinNote") hint.note = Ref<GameObject>(*object);
    }
    BuildAds(engine);
    BuildAdOverlay(engine);
}

}  // namespace

// Only registers: the scene's objects are created when the engine calls the builder, not here.
void RegisterGameScene(Engine& engine) {
    engine.RegisterScene(GAME_SCENE, BuildGameScene);
    RegisterPanels(engine);
    RegisterStatsPanel(engine);
}

bool MakeNextDeferredSound(Engine& engine) {
    // Nothing was left to make, so the waiting entries and the music are left untouched.
    if (!MakeNextSceneSound()) return false;
    auto& waiting = EntriesWaiting();
    for (auto it = waiting.begin(); it != waiting.end();) {
        // Holding the locked pointer keeps the entry alive for this pass; it is null if the owner
        // has already dropped the sound.
        const SoundRef sound = it->lock();
        if (sound && !sound->clip) sound->clip = SceneSound(sound->name);
        // Reads as (gone or filled) ? erase : step on. With three entries, one dropped, one just
        // filled and one still without a clip, the first two are erased and the third waits for a
        // later call. Erasing returns the next position, so the loop header must not advance as
        // well.
        it = !sound || sound->clip ? waiting.erase(it) : it + 1;
    }
    // Told after every sound made, not just the music, so the manager has to cope with calls that
    // bring no music clip. The lookup yields null when no SoundManager exists, and the notice is
    // then skipped.
    if (SoundManager* manager = engine.FindObjectOfType<SoundManager>())
        manager->MusicClipArrived();
    return true;
}

}  // namespace qv

// What the draw step makes of a known scene: the order of the items, where
// interface elements land, what is left out.
#include <gtest/gtest.h>

#include "platform/backends/headless/HeadlessGraphicsDevice.h"
#include "platform/engine/Engine.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/TextureRegistry.h"
#include "platform/render/ViewFiller.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

namespace qv {
namespace {

// Sets up an engine with a main camera, one registered texture and a headless device. A test adds
// objects, Drawn runs one frame through the renderer, and the resulting draw list is read back
// from the device.
class SceneRendererTest : public ::testing::Test {
protected:
    SceneRendererTest() : renderer(device, &textures) {
        engine.screenWidth = 540;
        engine.screenHeight = 960;
        GameObject& eye = engine.CreateObject("Main Camera");
        eye.tag = "MainCamera";
        // The camera stands off the origin so that a mix-up of world and view-relative positions
        // shows in the results.
        eye.SetPosition({1.0f, 2.0f, -10.0f});
        camera = &eye.AddComponent<Camera>();
        // This is half the view height, so the 960-pixel screen shows 16 world units, 60 pixels to
        // each.
        camera->orthographicSize = 8.0f;
        ringTexture = textures.Register("ring", Image(4, 4));
        engine.SetRenderer(&renderer);
    }

    SpriteRenderer& Sprite(const std::string& name, int order, GameObject* parent = nullptr) {
        GameObject& o = engine.CreateObject(name, parent);
        SpriteRenderer& sprite = o.AddComponent<SpriteRenderer>();
        sprite.texture = "ring";
        sprite.order = order;
        return sprite;
    }

    // Each call advances the engine by a frame, so calling it twice in one test also moves time
    // on. Tests that compare frames copy the list or item first.
    const DrawList& Drawn() {
        engine.Frame(1.0f / 60.0f);
        return device.Last();
    }

    Engine engine;
    TextureRegistry textures;
    HeadlessGraphicsDevice device;
    // The renderer is built from the device and the textures, so it must be declared after them.
    SceneRenderer renderer;
    Camera* camera = nullptr;
    TextureId ringTexture = 0;
};

TEST_F(SceneRendererTest, OrderFirstThenHierarchyOrder) {
    GameObject& parent = Sprite("parent", 5).Object();
    // The tints serve as name tags, since a draw item carries no object name: the parent keeps the
    // default, the child is green and the later root is blue.
    Sprite("child", 5, &parent).color = ColorFromHex(0x00FF00);
    Sprite("low", 1);
    Sprite("later", 5).color = ColorFromHex(0x0000FF);
    parent.Child(0)->SetAsLastSibling();

    const DrawList& list = Drawn();
    ASSERT_EQ(list.sprites.size(), 4u);
    EXPECT_EQ(list.sprites[0].order, 1);
    // Equal orders keep the hierarchy walk: a parent, then its children, then later roots.
    EXPECT_EQ(list.sprites[1].tint, Color{});
    EXPECT_EQ(list.sprites[2].tint, ColorFromHex(0x00FF00));
    EXPECT_EQ(list.sprites[3].tint, ColorFromHex(0x0000FF));
    EXPECT_EQ(list.sprites[1].texture, ringTexture);
}

TEST_F(SceneRendererTest, WorldSpritesFollowTheirTransformAndTheView) {
    SpriteRenderer& sprite = Sprite("ring", 0);
    sprite.size = {2.0f, 1.0f};
    GameObject& o = sprite.Object();
    o.SetPosition({3.0f, -1.0f, 0.0f});
    // Size and scale multiply per axis: 2 x 1.5 = 3 wide and 1 x 2 = 2 high. The item stays in
    // world coordinates, and the camera position appears only in the view.
    o.SetLocalScale({1.5f, 2.0f, 1.0f});
    o.SetRotation(30.0f);

    const DrawList& list = Drawn();
    ASSERT_EQ(list.sprites.size(), 1u);
    EXPECT_EQ(list.sprites[0].center, (Vec2{3.0f, -1.0f}));
    EXPECT_EQ(list.sprites[0].size, (Vec2{3.0f, 2.0f}));
    EXPECT_FLOAT_EQ(list.sprites[0].rotation, 30.0f);
    EXPECT_EQ(list.view.center, (Vec2{1.0f, 2.0f}));
    EXPECT_FLOAT_EQ(list.view.halfHeight, 8.0f);
}

TEST_F(SceneRendererTest, HiddenObjectsAndDisabledRenderersAreLeftOut) {
    Sprite("hidden", 0).Object().SetActive(false);
    Sprite("off", 0).SetEnabled(false);
    GameObject& hiddenParent = engine.CreateObject("hiddenParent");
    Sprite("underHidden", 0, &hiddenParent);
    // The child stays active itself and must vanish through its parent alone.
    hiddenParent.SetActive(false);
    GameObject& textObject = engine.CreateObject("emptyText");
    // No text is set on this one, and it must not produce an item.
    textObject.AddComponent<TextRenderer>();
    EXPECT_TRUE(Drawn().sprites.empty());
    EXPECT_TRUE(Drawn().texts.empty());
}

TEST_F(SceneRendererTest, CanvasElementsStayOnScreenWhenTheCameraMoves) {
    GameObject& canvas = engine.CreateObject("canvas");
    canvas.AddComponent<Canvas>();
    GameObject& label = engine.CreateObject("label", &canvas);
    label.SetLocalPosition({0.0f, 480.0f, 0.0f});  // the top edge of the design
    TextRenderer& text = label.AddComponent<TextRenderer>();
    text.text = "12";
    text.height = 96.0f;

    // Copied, because the next Drawn call produces a new frame to compare with. at() throws on an
    // empty list, which fails the test cleanly.
    const TextItem first = Drawn().texts.at(0);
    // 960 canvas units span the 16 world units of the view.
    EXPECT_FLOAT_EQ(first.height, 96.0f * 16.0f / 960.0f);
    EXPECT_NEAR(first.anchor.x, 1.0f, 1e-4f);
    // 480 canvas units are 480 x 16 / 960 = 8 world units, so the label lies 8 above the camera's
    // y of 2.
    EXPECT_NEAR(first.anchor.y, 2.0f + 8.0f, 1e-4f);

    camera->Object().SetPosition({1.3f, 1.8f, -10.0f});  // a shake
    const TextItem shaken = Drawn().texts.at(0);
    // Subtracting the camera position from each anchor leaves the place on screen, which must be
    // the same before and after the move.
    EXPECT_NEAR(shaken.anchor.x - 1.3f, first.anchor.x - 1.0f, 1e-4f);
    EXPECT_NEAR(shaken.anchor.y - 1.8f, first.anchor.y - 2.0f, 1e-4f);
}

TEST_F(SceneRendererTest, AParticleBurstDrawsFadingDotsInItsColour) {
    GameObject& o = engine.CreateObject("burst");
    ParticleBurst& burst = o.AddComponent<ParticleBurst>();
    burst.texture = "ring";
    burst.count = 12;
    burst.startColor = ColorFromHex(0xE69F00);
    engine.Frame(1.0f / 60.0f);
    burst.Play();

    // A copy and not a reference, since its alpha is compared with that of a later frame.
    const DrawList first = Drawn();
    ASSERT_EQ(first.sprites.size(), 12u);
    for (const SpriteItem& dot : first.sprites) {
        EXPECT_EQ(dot.tint.r, burst.startColor.r);
        EXPECT_LT(dot.tint.a, 1.0f);
    }
    // Twenty frames are a third of a second: enough for the dots to fade, but some must still be
    // alive.
    for (int i = 0; i < 20; ++i)
        Drawn();
    const DrawList later = Drawn();
    ASSERT_FALSE(later.sprites.empty());
    EXPECT_LT(later.sprites[0].tint.a, first.sprites[0].tint.a);
    // By the check below 83 frames have been drawn since Play, about 1.4 seconds.
    for (int i = 0; i < 60; ++i)
        Drawn();
    EXPECT_TRUE(Drawn().sprites.empty()) << "every particle dies within its lifetime";
}

class ButtonTest : public SceneRendererTest {
protected:
    Button& MakeButton(const std::string& name, Vec2 at, int& clicks) {
        GameObject& o = engine.CreateObject(name, canvas);
        o.SetLocalPosition({at.x, at.y, 0.0f});
        Button& button = o.AddComponent<Button>();
        button.size = {100.0f, 50.0f};
        // The counter is captured by reference, so it has to live until the last frame in which
        // the button can be clicked.
        button.onClick = [&clicks] { ++clicks; };
        return button;
    }

    struct Script : InputSource {
        InputState next;
        // Poll hands out the state once and leaves a blank one behind. Without the reset a press
        // would repeat in every following frame.
        InputState Poll() override { return std::exchange(next, InputState{}); }
    };

    // One call is one frame with one pointer state, so a click takes two calls: a press, then a
    // release.
    void Pointer(bool press, bool release, Vec2 screen) {
        input.next.pointerPressed = press;
        input.next.pointerHeld = press;
        input.next.pointerReleased = release;
        input.next.pointerScreen = screen;
        engine.Frame(1.0f / 60.0f);
    }

    // The canvas has to exist before MakeButton is called, which uses it as the parent. It also
    // carries ButtonInput, the component that the clicks depend on.
    void SetUp() override {
        canvas = &engine.CreateObject("canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<ButtonInput>();
        engine.SetInputSource(&input);
        engine.Frame(1.0f / 60.0f);
    }

    GameObject* canvas = nullptr;
    Script input;
};

TEST_F(ButtonTest, AClickIsAPressAndAReleaseOnTheSameButton) {
    int a = 0;
    int b = 0;
    MakeButton("a", {0.0f, 0.0f}, a);
    MakeButton("b", {0.0f, -200.0f}, b);
    // The screen centre is (270, 480), and at this screen height one canvas unit is one pixel.
    // Button b, 200 units below the centre, is therefore at y = 280, with y counted upward.
    const Vec2 onA{270.0f, 480.0f};
    const Vec2 onB{270.0f, 280.0f};

    Pointer(true, false, onA);
    Pointer(false, true, onA);
    EXPECT_EQ(a, 1);

    Pointer(true, false, onA);
    Pointer(false, true, onB);  // slid off: no click anywhere
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);

    Pointer(false, true, onB);  // a release without a press
    EXPECT_EQ(b, 0);
}

TEST_F(ButtonTest, TheTopmostButtonTakesTheClickAndHiddenOnesNone) {
    int under = 0;
    int over = 0;
    MakeButton("under", {0.0f, 0.0f}, under);
    Button& top = MakeButton("over", {20.0f, 0.0f}, over);
    // The point is 10 units right of the centre. "under" spans -50 to 50 and "over" spans -30 to
    // 70, so it hits both, and the button created later wins.
    const Vec2 both{280.0f, 480.0f};
    Pointer(true, false, both);
    Pointer(false, true, both);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);

    top.Object().SetActive(false);
    Pointer(true, false, both);
    Pointer(false, true, both);
    EXPECT_EQ(under, 1);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST_F(SceneRendererTest, ABackdropCoversTheViewOfAnyScreenShape) {
    SpriteRenderer& backdrop = Sprite("backdrop", -100);
    backdrop.Object().AddComponent<ViewFiller>().margin = 1.0f;
    // For the 300 x 1000 screen a half height of 8 would give a half width of 2.4, below this
    // minimum, so that shape brings the limit into play.
    camera->minHalfWidth = 4.0f;
    for (const auto& [w, h] : {std::pair{540, 960}, {300, 1000}, {1600, 600}}) {
        engine.screenWidth = w;
        engine.screenHeight = h;
        const SpriteItem item = Drawn().sprites.at(0);
        // The expected size is read from the camera after the frame, so the test holds however the
        // camera fits its view to the screen.
        EXPECT_NEAR(item.size.y, camera->HalfHeight() * 2.0f, 1e-4f) << w << "x" << h;
        EXPECT_NEAR(item.size.x, camera->HalfWidth() * 2.0f, 1e-4f) << w << "x" << h;
    }
}

}  // namespace
}  // namespace qv

// Buttons, modal layers and alerts on a bare engine: what takes a click,
// what a modal layer hides, and how an alert reports its answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Toast.h"

namespace qv {
namespace {

// Drives a real engine frame by frame with scripted pointer and key input. Clicks and button
// operations write to one journal, so tests can check their order as well as whether they
// happened.
class ModalInputTest : public ::testing::Test {
protected:
    struct Script : InputSource {
        InputState next;
        // Hands out the prepared input once and resets it, so a frame nobody prepared sees no
        // press, release or key.
        InputState Poll() override { return std::exchange(next, InputState{}); }
    };

    void SetUp() override {
        canvas = &engine.CreateObject("canvas");
        canvas->AddComponent<Canvas>();
        ButtonInput& input = canvas->AddComponent<ButtonInput>();
        // Writes to the same journal as the buttons, which is what lets a test see the sound come
        // before the operation.
        input.onClickSound = [this] { journal.push_back("click sound"); };
        engine.SetInputSource(&script);
        Frame();
    }

    void Frame() { engine.Frame(1.0f / 60.0f); }

    // The position is relative to the parent, with y pointing up; {0, 0} directly on the canvas is
    // the centre of the screen.
    Button& MakeButton(const std::string& name, GameObject& parent, Vec2 at) {
        GameObject& o = engine.CreateObject(name, &parent);
        o.SetLocalPosition({at.x, at.y, 0.0f});
        Button& button = o.AddComponent<Button>();
        button.size = {100.0f, 50.0f};
        button.Bind(name, [this, name] { journal.push_back(name); });
        return button;
    }

    // A click takes two frames, the press and then the release. The position is set again for the
    // second because Poll() has cleared the first.
    void Tap(Vec2 screen) {
        script.next.pointerPressed = script.next.pointerHeld = true;
        script.next.pointerScreen = screen;
        Frame();
        script.next.pointerReleased = true;
        script.next.pointerScreen = screen;
        Frame();
    }

    void Back() {
        script.next.backReleased = true;
        Frame();
    }

    // Keeps the order ButtonInput returns, which tests compare as well as the names.
    std::vector<std::string> Reachable() {
        std::vector<std::string> names;
        for (const Button* b : ButtonInput::ReachableButtons(engine))
            names.push_back(b->operation);
        return names;
    }

    Engine engine;
    Script script;
    GameObject* canvas = nullptr;
    std::vector<std::string> journal;
    // The centre of the 540x960 screen, where every test button sits.
    const Vec2 centre{270.0f, 480.0f};
};

TEST_F(ModalInputTest, APressShrinksTheButtonAndTheClickSoundsBeforeItsOperation) {
    Button& button = MakeButton("Play", *canvas, {0.0f, 0.0f});
    script.next.pointerPressed = script.next.pointerHeld = true;
    script.next.pointerScreen = centre;
    Frame();
    EXPECT_LT(button.Object().LocalScale().x, 1.0f) << "the press shows while held";
    script.next.pointerReleased = true;
    script.next.pointerScreen = centre;
    Frame();
    EXPECT_FLOAT_EQ(button.Object().LocalScale().x, 1.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"click sound", "Play"}));
}

TEST_F(ModalInputTest, NothingUnderAShownModalLayerTakesAClick) {
    MakeButton("Under", *canvas, {0.0f, 0.0f});
    // At scale 1 this button's centre is on screen at (270, 480 - 300) = (270, 180), the second
    // spot tapped below. No button of the panel lies over it, so just the modal layer can stop
    // that tap.
    MakeButton("Beside", *canvas, {0.0f, -300.0f});
    GameObject& panel = engine.CreateObject("Panel", canvas);
    panel.AddComponent<InputBlocker>();
    MakeButton("OnPanel", panel, {0.0f, 200.0f});
    // Sits on the modal panel itself but is not interactable, so it must be missing from the
    // reachable buttons.
    Button& deaf = MakeButton("Deaf", panel, {0.0f, 300.0f});
    deaf.interactable = false;
    Frame();

    EXPECT_EQ(Reachable(), (std::vector<std::string>{"OnPanel"}));
    // No button lies at (10, 10), so the answer depends on the modal layer alone; the same point
    // is asked again once the panel is hidden.
    EXPECT_TRUE(ButtonInput::InterfaceTakesPointer(engine, {10.0f, 10.0f}))
        << "a modal layer keeps drags off the board everywhere";
    Tap(centre);
    Tap({270.0f, 180.0f});
    EXPECT_TRUE(journal.empty()) << "neither the covered button nor an empty spot reacts";

    panel.SetActive(false);
    Frame();
    // "Beside" was made after "Under" and so comes first.
    EXPECT_EQ(Reachable(), (std::vector<std::string>{"Beside", "Under"})) << "top first";
    EXPECT_FALSE(ButtonInput::InterfaceTakesPointer(engine, {10.0f, 10.0f}));
    Tap(centre);
    EXPECT_EQ(journal, (std::vector<std::string>{"click sound", "Under"}));
}

TEST_F(ModalInputTest, AnAlertReportsThePressedButtonOnceAndGoes) {
    MakeButton("Under", *canvas, {0.0f, 0.0f});
    Alert* alert = alerts::Show(engine, "Vantile", "Try it?", "Download", "No, Thanks");
    ASSERT_NE(alert, nullptr);
    std::vector<int> answers;
    alert->OnComplete([&answers](int index) { answers.push_back(index); });
    // Answering removes the alert, so the raw pointer must not be used afterwards. The Ref turns
    // false instead and can still be tested.
    Ref<Alert> handle(alert);
    Frame();
    EXPECT_EQ(Reachable(), (std::vector<std::string>{"Answer1", "Answer0"}));
    EXPECT_EQ(alerts::Topmost(engine), alert);

    Tap(centre);
    EXPECT_TRUE(answers.empty()) << "the button under the alert's backdrop is not pressed";
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Under"), 0);

    Button* first = nullptr;
    // The button is found by its operation, so the test does not depend on where the alert places
    // its answers.
    for (Button* b : ButtonInput::ReachableButtons(engine)) {
        if (b->operation == "Answer0") first = b;
    }
    ASSERT_NE(first, nullptr);
    // Copied before the tap, because the button goes away with its alert and the position is
    // needed once more.
    const Vec2 firstCentre = first->ScreenCentre();
    Tap(firstCentre);
    EXPECT_EQ(answers, (std::vector<int>{0}));
    EXPECT_FALSE(handle) << "an answered alert is removed";
    EXPECT_FALSE(alerts::AnyOpen(engine));
    // Tapping the same spot again must not add a second answer.
    Tap(firstCentre);
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(ModalInputTest, TheBackKeyAnswersOnlyTheTopAlertWithItsLastButton) {
    std::vector<std::string> answers;
    Alert* lower = alerts::Show(engine, "Exit", "Leave?", "Yes", "No");
    lower->OnComplete([&answers](int i) { answers.push_back("lower " + std::to_string(i)); });
    Alert* upper = alerts::Show(engine, "Thanks", "No ads today", "OK");
    upper->OnComplete([&answers](int i) { answers.push_back("upper " + std::to_string(i)); });
    Frame();

    // "OK" is the sole button of the upper alert, so its last index is 0. The lower alert has two,
    // so the next press gives 1, for "No".
    Back();
    EXPECT_EQ(answers, (std::vector<std::string>{"upper 0"})) << "one press, one alert";
    ASSERT_EQ(alerts::Topmost(engine), lower);
    Back();
    EXPECT_EQ(answers, (std::vector<std::string>{"upper 0", "lower 1"}))
        << "a two-button alert is answered with its second button";
}

TEST_F(ModalInputTest, AnIndexOutsideTheButtonsLeavesTheAlertOpen) {
    Alert* alert = alerts::Show(engine, "T", "M", "OK");
    int calls = 0;
    alert->OnComplete([&calls](int) { ++calls; });
    // With one button, 0 is the sole valid index; 1 and -1 are the nearest values on either side.
    alert->Answer(1);
    alert->Answer(-1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(alerts::Topmost(engine), alert);
}

TEST_F(ModalInputTest, AToastShowsItsTextThenGoesAndANewOneReplacesIt) {
    ShowToast(engine, "Copied", 1.0f);
    ShowToast(engine, "Copied again", 1.0f);
    Frame();
    EXPECT_EQ(ToastText(engine), "Copied again");
    EXPECT_EQ(ButtonInput::InterfaceTakesPointer(engine, centre), false)
        << "a toast takes no input";
    // 70 frames of 1/60 s come to about 1.17 s, past the toast's one second.
    for (int i = 0; i < 70; ++i)
        Frame();
    EXPECT_EQ(ToastText(engine), "");
}

}  // namespace
}  // namespace qv

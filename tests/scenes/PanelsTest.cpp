// The settings, pause and audio panels on the real scene: copies of their
// templates, the sound and music switches through the mixer, the close
// animation and removal, and what they block underneath.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/AdsEvent.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/FullscreenSwitch.h"
#include "platform/services/TextShare.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/Button.h"
#include "services/AppInfo.h"
#include "services/AudioSwitches.h"
#include "services/SoundManager.h"
#include "tests/scenes/CoreFixture.h"
#include "ui/PauseController.h"
#include "ui/SettingsController.h"
#include "ui/WindowController.h"

namespace qv::testing {

// Opens and closes the scene's panels through Screens() or the panel objects, then compares what
// the mixer, the key-value store, the log, the ad events and the game flags report. The helpers
// read that state afresh on each call, so a result holds only for the moment it was taken. The
// usual order is to open a panel, step a frame, fetch it by type with Open, act and check. Closing
// is spread over time: at 60 frames a second the half second before removal is 30 frames, hence
// the waits of 31. References to a panel die with it, so removal is checked through a Ref.
class Panels : public CoreFixture {
protected:
    float Volume(const char* parameter) {
        float db = 1.0f;
        session->Mixer().GetParameter(parameter, db);
        return db;
    }
    template <class T>
    std::vector<T*> Open() {
        return engine().FindObjectsOfType<T>();
    }
    // Compares whole lines over the log kept so far, so a line that merely contains the text does
    // not count, and a second press adds to the first one's total.
    int LogCount(const std::string& line) {
        int n = 0;
        for (const LogLine& l : engine().log.Lines())
            n += l.text == line ? 1 : 0;
        return n;
    }
    // An empty Ref, or one whose object has been removed, counts as not shown. A button that is
    // active itself but sits under an inactive parent is hidden too.
    bool Shown(const Ref<GameObject>& o) { return o && o->ActiveInHierarchy(); }
};

TEST_F(Panels, EachPressMakesANewTaggedCopyOnTopAndOnlyPauseStopsTheGame) {
    PlayUntilFirstSet();
    int bannerHides = 0;
    // Declared after the counter that its lambda captures by reference, so it is destroyed before
    // the counter is.
    Connection hides = AdsEvent::HideBannerAd.Join([&bannerHides] { ++bannerHides; });
    Screens().ShowSettingsUI();
    EXPECT_FALSE(Game().isPaused) << "the settings panel does not pause";
    Screens().HandlePauseButton();
    Screens().HandlePauseButton();
    EXPECT_TRUE(Game().isPaused);
    // One hide for each opening: settings, pause, and the second pause press although the game was
    // already paused.
    EXPECT_EQ(bannerHides, 3);

    const GameObject* parent = Screens().Object().Parent();
    // Must stop the test on failure: the count is unsigned, so n - 3 with fewer than three
    // children would wrap round to a huge index.
    ASSERT_GE(parent->ChildCount(), 3u);
    const std::size_t n = parent->ChildCount();
    // The panels are appended in the order they were opened. With five children they are at 2, 3
    // and 4.
    EXPECT_EQ(parent->Child(n - 3)->tag, "SettingsWindow");
    EXPECT_EQ(parent->Child(n - 2)->tag, "PauseWindow");
    EXPECT_EQ(parent->Child(n - 1)->tag, "PauseWindow") << "the later copy is drawn on top";
    EXPECT_EQ(Open<PauseController>().size(), 2u);
}

TEST_F(Panels, APanelOverTheBoardTakesTheDragForItself) {
    PlayUntilFirstSet();
    Screens().ShowSettingsUI();
    Frames(1);
    // The same drag is made twice, here under the panel and again after its removal, so only the
    // panel can account for the different outcome.
    Drop(4);
    Frames(20);
    EXPECT_EQ(HolderRings() > 0, true) << "the set stays on the holder";
    EXPECT_TRUE(Dot(4).Object().Children().empty());

    Open<SettingsController>()[0]->Close();
    Frames(31);
    EXPECT_TRUE(Open<SettingsController>().empty());
    Drop(4);
    Frames(20);
    EXPECT_FALSE(Dot(4).Object().Children().empty()) << "once it is gone the drag works again";
}

TEST_F(Panels, OpeningAPanelTakesTheSoundSwitchFromTheMixer) {
    struct Case {
        const char* name;
        bool mixerOn;
    };
    for (const Case c : {Case{"on", true}, Case{"off", false}}) {
        SCOPED_TRACE(c.name);
        // A fresh boot for each case keeps the panels and the switch of the first from reaching
        // the second.
        Boot();
        SetSwitch(&session->Mixer(), SOUND_VOLUME, c.mixerOn);
        // The ad controller has made the switch's key on this first run; the panels leave it.
        const int stored = session->Store().GetInt(SOUND_KEY, -1);
        // Both panels are open before either is checked, so the second opening also has a chance
        // to disturb the switch.
        Screens().ShowSettingsUI();
        Screens().HandlePauseButton();
        Frames(1);
        for (SoundPanel* panel : Open<SoundPanel>()) {
            EXPECT_EQ(panel->soundStatus, c.mixerOn ? 1 : 0);
            EXPECT_EQ(Shown(panel->btnSoundOn), c.mixerOn);
        }
        EXPECT_EQ(Volume(SOUND_VOLUME), c.mixerOn ? VOLUME_ON_DB : VOLUME_OFF_DB)
            << "a switch turned off stays off when a panel opens";
        EXPECT_EQ(session->Store().GetInt(SOUND_KEY, -1), stored) << "opening writes nothing";
    }
}

TEST_F(Panels, ASoundSwitchedOffInAnEarlierRunIsOffFromTheStart) {
    BootWithStored([](KeyValueStore& store) {
        store.SetInt(SOUND_KEY, 0);
        store.SetInt(MUSIC_KEY, 0);
    });
    // Read before a panel exists, so the silence has to come from the start of the program and not
    // from a panel applying its status.
    EXPECT_EQ(Volume(SOUND_VOLUME), VOLUME_OFF_DB);
    EXPECT_EQ(Volume(MUSIC_VOLUME), VOLUME_OFF_DB);
    Screens().ShowSettingsUI();
    Frames(1);
    EXPECT_EQ(Open<SettingsController>()[0]->soundStatus, 0);
    EXPECT_EQ(Volume(SOUND_VOLUME), VOLUME_OFF_DB);
}

TEST_F(Panels, TheSoundToggleSwitchesStoresAndLogsEachPress) {
    Screens().ShowSettingsUI();
    Frames(1);
    SettingsController& panel = *Open<SettingsController>()[0];
    panel.ToggleSound();
    EXPECT_EQ(Volume(SOUND_VOLUME), VOLUME_OFF_DB);
    EXPECT_FALSE(Shown(panel.btnSoundOn));
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(session->Store().GetInt(SOUND_KEY, -1), 0);
    EXPECT_EQ(LogCount("Sound Off"), 1);
    panel.ToggleSound();
    EXPECT_EQ(Volume(SOUND_VOLUME), VOLUME_ON_DB);
    EXPECT_TRUE(Shown(panel.btnSoundOn));
    EXPECT_EQ(session->Store().GetInt(SOUND_KEY, -1), 1);
    EXPECT_EQ(LogCount("Sound On"), 1);

    // The third press leaves the switch off, the state in which a close that reset the volume
    // would be noticed. The 40 frames run past the removal, so that is covered as well.
    panel.ToggleSound();
    panel.Close();
    Frames(40);
    EXPECT_EQ(Volume(SOUND_VOLUME), VOLUME_OFF_DB) << "closing a panel that shows off keeps it off";
}

TEST_F(Panels, CloseSlidesFadesAsksForTheBannerAndRemovesHalfASecondLater) {
    Screens().ShowSettingsUI();
    Frames(1);
    SettingsController& panel = *Open<SettingsController>()[0];
    // Unlike the plain reference to the panel, a Ref can still be tested after the object has
    // gone: it then converts to false.
    Ref<GameObject> root(panel.Object());
    Ref<GameObject> content = panel.content;
    auto* backdrop = panel.panel->GetComponent<SpriteRenderer>();
    int banners = 0;
    Connection shows = AdsEvent::ShowBannerAd.Join([&banners] { ++banners; });
    panel.Close();
    EXPECT_EQ(banners, 1);
    Frames(4);
    // The content ends below its start, at -1060, so a positive y can only be the curve's swing
    // the opposite way.
    EXPECT_GT(content->LocalPosition().y, 0.0f) << "the in-back curve pulls back first";
    // 4 + 14 = 18 frames, or 0.3 seconds: the slide and the fade are over while the panel still
    // exists.
    Frames(14);
    EXPECT_FLOAT_EQ(content->LocalPosition().y, -1060.0f);
    EXPECT_FLOAT_EQ(backdrop->color.a, 0.0f);
    EXPECT_TRUE(root) << "still there until half a second has passed";
    // 18 + 13 = 31 frames, one past the half second. The panel and backdrop variables must not be
    // used from here on.
    Frames(13);
    EXPECT_FALSE(root);
}

TEST_F(Panels, ContinueResumesTheGameAndItsMusicInThePress) {
    PlayUntilFirstSet();
    SoundManager& sound = *SoundManager::Instance();
    EXPECT_EQ(sound.MusicState(), PlayingState::Playing) << "a game starts its music";
    Screens().HandlePauseButton();
    EXPECT_EQ(sound.MusicState(), PlayingState::Paused);
    Frames(1);
    int banners = 0;
    Connection shows = AdsEvent::ShowBannerAd.Join([&banners] { ++banners; });
    // No frame is stepped between this call and the checks, so the flag, the banner and the music
    // must all change inside the call itself.
    Open<PauseController>()[0]->Continue();
    EXPECT_FALSE(Game().isPaused);
    EXPECT_EQ(banners, 1);
    EXPECT_EQ(sound.MusicState(), PlayingState::Playing);
}

TEST_F(Panels, TheSettingsShareAndReviewUseTheStoreListing) {
    Screens().ShowSettingsUI();
    Frames(1);
    SettingsController& panel = *Open<SettingsController>()[0];
    panel.Share();
    panel.Review();
    // The identity the app has everywhere else (the desktop's metadata names it too).
    ASSERT_NE(AppInfo::Instance(), nullptr);
    EXPECT_EQ(AppInfo::Instance()->BUNDLE_ID, "games.tavro.quorvel");
    const std::string listing = "https://play.google.com/store/apps/details?id=games.tavro.quorvel";
    // Stops the test unless there is exactly one share, since the next line indexes the list.
    ASSERT_EQ(session->RecordedShares().shared.size(), 1u);
    const SharedText& shared = session->RecordedShares().shared[0];
    EXPECT_EQ(shared.title, "Share 'Quorvel' via :");
    EXPECT_EQ(shared.subject, "Quorvel - Match 3 puzzle Game");
    EXPECT_EQ(shared.text, "You should try this ultimate match 3 game now! >> " + listing + " <<");
    // Comparing the whole list also shows that Share opened no address of its own.
    EXPECT_EQ(session->RecordedUrls().opened, std::vector<std::string>{listing});
}

// One identity: a build that renames the app in AppInfo renames every link to it.
TEST_F(Panels, EveryRatingAndReviewLinkTakesTheIdentityFromAppInfo) {
    ASSERT_NE(AppInfo::Instance(), nullptr);
    // Changed before the first link is opened, so a link built from a fixed name would show up as
    // a difference in the list below.
    AppInfo::Instance()->BUNDLE_ID = "org.example.renamed";
    Screens().Review();
    Screens().ShowAudioWindow();
    Frames(1);
    Open<WindowController>()[0]->Rate();
    Screens().ShowSettingsUI();
    Frames(1);
    Open<SettingsController>()[0]->Review();
    const std::string listing = "https://play.google.com/store/apps/details?id=org.example.renamed";
    // Three equal entries, one for each route: the screens' review, the audio window's rating and
    // the settings panel's review.
    EXPECT_EQ(session->RecordedUrls().opened, std::vector<std::string>(3, listing));
}

TEST_F(Panels, UpdateMuteButtonsFollowsTheSoundServiceNotThePanel) {
    Screens().ShowSettingsUI();
    Frames(1);
    SettingsController& panel = *Open<SettingsController>()[0];
    // Mutes the service behind the panel's back. The button then follows the service while the
    // panel's own soundStatus stays 1, so the two can disagree.
    SoundManager::Instance()->ToggleMute();
    panel.UpdateMuteButtons();
    EXPECT_FALSE(Shown(panel.btnSoundOn));
    EXPECT_EQ(panel.soundStatus, 1);
    SoundManager::Instance()->ToggleMute();
    panel.UpdateMuteButtons();
    EXPECT_TRUE(Shown(panel.btnSoundOn));
}

TEST_F(Panels, TheAudioWindowSwitchesMusicSilentlyAndClosesThroughItsAnimator) {
    // Only the music is turned off, so the checks below also show that the window reads the two
    // switches separately.
    SetSwitch(&session->Mixer(), MUSIC_VOLUME, false);
    Screens().ShowAudioWindow();
    Frames(1);
    WindowController& window = *Open<WindowController>()[0];
    EXPECT_EQ(window.musicStatus, 0) << "opening keeps the music off";
    EXPECT_FALSE(Shown(window.musicOnBtn));
    EXPECT_TRUE(Shown(window.soundOnBtn));
    // Counted after the opening, so that lines logged while the window was made do not matter.
    const std::size_t lines = engine().log.Lines().size();
    window.Music();
    EXPECT_EQ(Volume(MUSIC_VOLUME), VOLUME_ON_DB);
    EXPECT_EQ(session->Store().GetInt(MUSIC_KEY, -1), 1);
    EXPECT_EQ(engine().log.Lines().size(), lines) << "the music switch logs nothing";
    window.Music();
    EXPECT_EQ(Volume(MUSIC_VOLUME), VOLUME_OFF_DB);
    EXPECT_EQ(session->Store().GetInt(MUSIC_KEY, -1), 0);

    Ref<GameObject> root(window.Object());
    window.Close();
    Frames(1);
    EXPECT_EQ(window.windowAnimator->CurrentState(), "Done");
    // With the frame already stepped this makes 31, one past the half second.
    Frames(30);
    EXPECT_FALSE(root);
}

TEST_F(Panels, APauseWithoutItsTemplateIsRefusedRatherThanStuck) {
    PlayUntilFirstSet();
    // Registers the name again with a null in place of its content, so the press finds nothing to
    // make a panel from.
    engine().RegisterResource("PauseWindow", Template{"PauseWindow", nullptr});
    Screens().HandlePauseButton();
    EXPECT_FALSE(Game().isPaused) << "no panel, so nothing could continue the game";
    EXPECT_TRUE(engine().log.Contains("no panel template PauseWindow among the app resources",
                                      LogLevel::ERROR));
}

}  // namespace qv::testing

namespace qv::testing {

// The whole-screen button is offered only where the platform provides the switch, and a
// press reaches that switch; the panel's other buttons stay reachable beside it.
TEST_F(Panels, TheFullscreenButtonIsThereOnlyWithASwitchAndPressesIt) {
    struct CountingSwitch : FullscreenSwitch {
        int toggles = 0;
        void Toggle() override { ++toggles; }
    };
    // Lists the operations of the buttons reachable at the moment of the call, so it has to be
    // called again after a panel opens or closes.
    const auto operations = [this] {
        std::vector<std::string> names;
        for (const Button* button : ButtonInput::ReachableButtons(engine()))
            names.push_back(button->operation);
        return names;
    };
    const auto has = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    Screens().ShowSettingsUI();
    Frames(31);
    EXPECT_FALSE(has(operations(), "ToggleFullscreen")) << "no switch, no button";
    Open<SettingsController>()[0]->Close();
    // Waits for the first panel to be removed, so that its buttons cannot mix with those of the
    // second.
    Frames(31);

    // The test keeps its own share of the switch to read the count after the engine has been given
    // it.
    auto screen = std::make_shared<CountingSwitch>();
    // Provided before the second panel is opened; the first one was opened without it and had no
    // such button.
    engine().Provide<FullscreenSwitch>(screen);
    Screens().ShowSettingsUI();
    Frames(31);
    const std::vector<std::string> names = operations();
    // Stops here if the button is missing, as the loop below would then press nothing.
    ASSERT_TRUE(has(names, "ToggleFullscreen"));
    EXPECT_TRUE(has(names, "Close"));
    EXPECT_TRUE(has(names, "Review"));
    for (Button* button : ButtonInput::ReachableButtons(engine())) {
        if (button->operation == "ToggleFullscreen") button->onClick();
    }
    // Exactly one toggle: a single reachable button carries the operation, and one click reaches
    // the switch once.
    EXPECT_EQ(screen->toggles, 1);
}

}  // namespace qv::testing

#pragma once
// The spine of one game: the game state, the tunables of play, the waiting
// ring set on its holder, and the handshake flags through which the game
// core, the board evaluation and the screens hand a turn to one another.
// A game lasts as long as its scene; a restart reloads the scene and makes a
// fresh GameManager with its constructor defaults and scene values.
#include <vector>

#include "core/BoardLink.h"
#include "core/GameRecord.h"
#include "core/GameReplay.h"
#include "core/GameState.h"
#include "core/RingType.h"
#include "core/ScreensLink.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/StaticEvent.h"
#include "platform/engine/Template.h"

namespace qv {

class GameObject;

class GameManager : public Component {
public:
    /// Raised on every real change of state with (new state, previous state).
    /// Starts with a do-nothing handler so a raise never meets an empty list.
    static inline StaticEvent<GameState, GameState> GameStateChanged{[](GameState, GameState) {}};
    /// Raised when a released set is accepted by a slot, with the slot's board index.
    static inline StaticEvent<int> SetDropped{[](int) {}};

    /// Where the holder rests, world units; adaptUI sends it there.
    static constexpr Vec2 HOLDER_HOME{-1.28f, -4.85f};
    /// Seconds for a dropped ring, and for the holder, to reach their ends.
    static constexpr float DROP_MOVE_TIME = 0.1f;
    /// A press or release within this many world units counts (home, slot centre).
    static constexpr float TOUCH_RADIUS = 1.0f;
    /// The dragged holder rides this far above the pointer, world units.
    static constexpr float DRAG_LIFT = 0.3f;

    // --- scene references ---------------------------------------------------
    /// The board evaluation (board/DotManager), through the part the game core uses.
    Ref<BoardLink> dotManager;
    /// The screen manager (ui/UIManager), through the part the game core uses.
    Ref<ScreensLink> uIManager;
    /// The holder under the board; the waiting rings are its children.
    Ref<GameObject> randomPoint;
    Template bigRing;
    Template normalRing;
    Template smallRing;
    /// Burst where a ring clears, tinted to its colour.
    Template ringExplode;
    /// Burst at the combo text when a combo above 1 clears.
    Template comboExplode;
    /// Marker drawn across three matched slots.
    Template line;

    // --- gameplay configuration ---------------------------------------------
    /// The ring colour table; a ring's colour is an index into it.
    std::vector<Color> ringColors;
    /// Seconds for a new ring's slide into the holder and for the discard slide.
    float ringMovingTime = 0.3f;
    /// Colours in play: new rings draw from 0 to this minus one. Grows with the score.
    int initialColorNumber = GameRules::FIRST_COLOR_COUNT;
    /// Score step between colour additions.
    int scoreToAddNewRingColor = GameRules::SCORE_PER_NEW_COLOR;
    /// Tint of the slot a release would fill while dragging, and of one that would send
    /// the set back (full for one of its sizes).
    Color dropHighlight{0.75f, 1.0f, 0.85f, 0.95f};
    Color blockedHighlight{1.0f, 0.45f, 0.45f, 0.8f};
    /// Leaderboards, the watch-advertisement offer and the final screenshot; not read here.
    bool enablePremiumFeatures = true;

    // --- run-time flags (other components read and write them) ----------------
    int combo = 0;
    /// A dropped ring has arrived in its slot; consumed by the board evaluation.
    bool finishDrop = false;
    /// The last new ring has arrived on the holder.
    bool finishMoveRing = false;
    /// Set when generation finds no room; never set back.
    bool gameOver = false;
    /// Stops drags and the turn handshake.
    bool isPaused = false;
    /// This game's deal seed and the moves made so far: what a score service replays.
    GameRecord gameRecord;

    GameState GetGameState() const { return gameState_; }
    /// Stores the state and raises GameStateChanged, only when it differs.
    void SetGameState(GameState state);

    /// Waits for the screens' first load, schedules the first set 0.2 s later, enters Playing.
    Sequence CRStartGame();
    /// Goes on with a game whose board and holder were put back: the colour count and its
    /// next step restored, the holder's set ready, Playing entered without a new first set.
    void ContinueGame(int colorCount, int colorStep);
    /// Enters GameOver without the game-over flag or sound (a scene control).
    void GameOver();
    /// Sends the holder home; also called when a banner changes the layout.
    void adaptUI();

    // --- ring set generation and colour progression ----------------------------
    /// Makes the next waiting set, or ends the game when no slot has a free size.
    void GenerateRings();
    /// Adds a set code to the candidates unless it is there already.
    void AddValueForList(int value);
    /// Adds one colour when the score has passed its step.
    void UpdateColorNumber();
    /// Makes one ring from the template and slides it onto the holder.
    void CreateAndMoveRing(Template ringTemplate);
    /// Makes a ring of the size and colour from its template: under the parent at the
    /// parent's position, or without one at `at`. The one maker of rings (generation, the
    /// saver's restore, the runner's set-ups); a colour outside the table keeps the
    /// template's tint.
    GameObject& MakeRing(RingType type, int colour, GameObject* parent, Vec3 at = {});
    /// Slides the waiting set away, fading, then makes a new one.
    void ChangeRing();
    /// The change-ring offer taken: one coin for a new set, started as a turn so the
    /// coin and the new set are stored together. Refused (false) without a coin, while a
    /// set is still moving, or with nothing on the holder.
    bool BuyRingChange();

    // --- drag and drop --------------------------------------------------------
    /// The slot nearest to the point; the lower board index wins a tie.
    GameObject* TheNearestDot(Vec2 point) const;
    /// True when no ring on the holder has a size the slot already holds.
    bool AllowDrop(const GameObject& theNearestDot) const;
    /// Releases the waiting set at a world point as a pointer drag ending there would, with
    /// the same rule, sound and handshake; refused while paused or while the pointer drags.
    /// True when a slot took the set.
    bool ReleaseAt(Vec2 point);
    /// Slides a dropped ring into the slot; on arrival finishDrop goes up for the board.
    void MoveRingToTheDot(GameObject& theRing, Vec2 endPos);
    /// Slides the holder home; on arrival its half of the turn handshake goes up.
    void MoveRandomPointBack(GameObject& holder, Vec2 endPos);

    // --- read-only views of private state, for the screens, tests and the runner --
    const std::vector<int>& ListCreateRings() const { return listCreateRings_; }
    Vec2 FirstRandomPointPosition() const { return firstRandomPointPosition_; }
    Vec2 OriginalRingPostion() const { return originalRingPostion_; }
    Vec2 TheLeftPosition() const { return theLeftPosition_; }
    int ScoreCounter() const { return scoreCounter_; }
    bool AllowDrag() const { return allowDrag_; }
    bool FinishMoveRandomPointBack() const { return finishMoveRandomPointBack_; }

    /// The rings of a set code, larger size first; empty for an unknown code.
    static std::vector<RingType> RingsOfSet(int code);

protected:
    void Start() override;
    void Update() override;

private:
    const Template& TemplateOf(RingType type) const;
    GameObject& MakeRingFrom(const Template& recipe, int colour, GameObject* parent, Vec3 at);
    void HandlePointer();
    bool HandleRelease(Vec2 point);
    void HandleTurnHandshake();
    /// Tints the slot a release at the point would go to; restores the last one.
    void UpdateHighlight(Vec2 point);
    void ClearHighlight();
    /// A short wobble of the holder: the release found the slot full.
    void RejectCue();

    GameState gameState_ = GameState::Prepare;
    std::vector<int> listCreateRings_;
    Vec2 firstRandomPointPosition_;
    Vec2 originalRingPostion_;
    Vec2 theLeftPosition_;
    int scoreCounter_ = 0;
    bool allowDrag_ = false;
    bool finishMoveRandomPointBack_ = false;
    Ref<GameObject> highlighted_;
    Color highlightedRest_;
};

}  // namespace qv

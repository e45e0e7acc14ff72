#pragma once
// The board evaluation: holds the nine slots and, after every accepted drop,
// marks the matching rings, updates the combo count, records the match lines
// and runs the clearing sequence that ends the turn.
//
// The board list is numbered so that the middle row runs the other way:
//     0 1 2
//     5 4 3
//     6 7 8
#include <array>
#include <vector>

#include "board/Line.h"
#include "core/BoardLink.h"
#include "core/BoardModel.h"
#include "core/ScreensLink.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/StaticEvent.h"
#include "platform/render/AnimationClip.h"

namespace qv {

class CameraController;
class GameManager;
class GameObject;

class DotManager : public BoardLink {
public:
    /// Raised by a clearing that scored: the middle of the cleared rings (world),
    /// the points and the coins it earned. Raised only when a handler has joined.
    static inline StaticEvent<Vec3, int, int> ClearingAwarded;

    Ref<GameManager> gameManager;
    /// The screen manager (ui/UIManager), through the part the board uses.
    Ref<ScreensLink> uIManager;
    Ref<CameraController> cameraControler;
    /// Only its length is used: how long a clearing ring and a marker animate.
    ClipRef bigRingScale;
    /// Only its length is used: how long the combo banner shows.
    ClipRef comboText;

    /// With reduced motion, bursts live and travel this share of their usual time and speed.
    float reducedBurstShare = 0.4f;

    // dots, dotIndex and finishCheckAfterDestroy: see BoardLink.

    /// Adds to the combo the matched lines through the dropped slot, plus a one-colour slot.
    void CaculateCombo();
    /// 1 when some colour lies on all three slots (and marks those rings), else 0.
    int ComboLine(int firstDot, int secondDot, int thirdDot);
    /// 1 when the slot holds three rings of one colour (and marks them), else 0.
    int ComboDotIndex(int dotIndex);
    /// Records a marker for the line through secondDot in the colour, once per line and colour.
    void AddForListLine(int firstDot, int secondDot, int colorIndex);

    /// The clearing sequence: collect, award, show, remove, refresh, hand the turn back.
    Sequence DestroyRings();
    /// Plays the clearing sound once per combo step, 0.3 s apart.
    Sequence PlayComboSound();
    /// Refreshes every slot's flags and hands the turn back to the game core.
    void CheckAllDot();
    /// Draws the recorded markers and empties the record.
    void CreateAndDestroyLine();

    const std::vector<Line>& ListLine() const { return listLine_; }
    const std::vector<Ref<GameObject>>& ListDestroyRing() const { return listDestroyRing_; }
    int PreviousCombo() const { return previousCombo_; }
    /// The outcome of the last evaluated drop, which the clearing plays out.
    const DropOutcome& Outcome() const { return outcome_; }

protected:
    void Awake() override;
    void Update() override;

private:
    /// Marks the rings for clearing and records their line markers.
    void MarkRings(const std::array<std::vector<bool>, BoardModel::SLOT_COUNT>& marked,
                   const std::vector<DropEvaluation::LineMatch>& lines);

    std::vector<Ref<GameObject>> listDestroyRing_;
    std::vector<Line> listLine_;
    int previousCombo_ = 0;
    DropOutcome outcome_;
};

}  // namespace qv

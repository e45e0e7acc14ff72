#pragma once
// Play without a pointer: the arrow keys move a highlighted cursor over the
// nine slots, Enter or Space drops the waiting set on the cursor's slot the
// way a released drag would (same rule, sound and handshake), C is the
// change-ring button and P the pause button. The cursor stays hidden until a
// key is used (that first key acts too) and hides again on a pointer press.
// Escape is the back key, which the backend already reports.
#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace qv {

class DotManager;
class GameManager;
class GameObject;
class UIManager;

class KeyboardPlay : public Component {
public:
    /// Board indices laid out as the player sees them, top row first.
    static constexpr std::array<std::array<int, 3>, 3> GRID{{{0, 1, 2}, {5, 4, 3}, {6, 7, 8}}};
    /// Where the cursor starts: the middle of the board.
    static constexpr int START_SLOT = 4;

    Ref<GameManager> gameManager;
    Ref<DotManager> dotManager;
    Ref<UIManager> uIManager;
    /// The highlight; kept over the cursor's slot and shown while the cursor is.
    Ref<GameObject> cursor;

    /// The board index under the cursor.
    int Slot() const {
        return GRID[static_cast<std::size_t>(row_)][static_cast<std::size_t>(col_)];
    }
    bool CursorShown() const { return shown_; }
    /// At once while the highlight is not where, or not as shown as, the cursor is.
    double SecondsUntilDue() const override;

protected:
    void Start() override;
    void Update() override;

private:
    bool InPlay() const;
    void Move(int rows, int cols);
    void Place();
    const GameObject* Target(bool& visible) const;

    int row_ = 1;
    int col_ = 1;
    bool shown_ = false;
};

}  // namespace qv

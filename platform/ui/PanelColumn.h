#pragma once
// The rows of a panel as one column on its card: top to bottom in the order
// they were added, the closing row always last, every row the same height, and
// the card grown (or the rows shrunk, on a panel with very many rows) so that
// all of it fits the 960 units of height every screen shape shows. Rows that
// are hidden take no place, so a row that comes and goes (an offer) never lies
// over another.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace qv {

class GameObject;

class PanelColumn : public Component {
public:
    /// The card sprite behind the rows; its height follows the column.
    Ref<GameObject> card;
    /// The title, kept at the card's top.
    Ref<GameObject> title;
    /// The closing row (CLOSE, CONTINUE): below every other row.
    Ref<GameObject> last;
    /// Row height and the gap under each row, canvas units.
    float rowHeight = 84.0f;
    float lastHeight = 76.0f;
    float gap = 14.0f;
    /// Room above the first row for the title, and under the last row.
    float titleSpace = 112.0f;
    float bottomSpace = 34.0f;
    /// The tallest the card may be: the 960 units every shape shows, less the
    /// band at the top a toast takes and a margin at the foot.
    float maxCardHeight = 800.0f;

    /// Adds a row above the closing row.
    void Add(GameObject& row);
    /// Places the shown rows and sizes the card; runs every frame, and at once when asked.
    void Layout();
    /// Height of the card as last laid out.
    float CardHeight() const { return cardHeight_; }

protected:
    void Start() override { Layout(); }
    void Update() override { Layout(); }

private:
    std::vector<Ref<GameObject>> rows_;
    float cardHeight_ = 0.0f;
};

}  // namespace qv

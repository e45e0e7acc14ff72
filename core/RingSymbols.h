#pragma once
// The colour-blind symbols of one ring: while the player has "Symbols" on, a
// few copies of its colour's symbol sit around the ring's band, so every
// colour is told apart by shape too. They follow the ring's colour and fade
// with it (a discard, a clearing).
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace qv {

class GameObject;

class RingSymbols : public Component {
public:
    /// Symbol texture by colour index; a colour past the end shows none.
    std::vector<std::string> symbolTextures;
    /// Distance of the symbols from the ring's centre, world units: the middle of its band.
    float radius = 0.0f;
    /// Where the copies sit around the band, degrees counter-clockwise from +x.
    std::vector<float> angles;
    /// Edge of a symbol, world units.
    float size = 0.25f;
    /// Draw order of the symbols: above every ring.
    int order = 15;

    /// The texture shown now; empty while the symbols are hidden.
    const std::string& Shown() const { return shown_; }
    /// At once while the symbols shown differ from what the ring and the setting ask for.
    double SecondsUntilDue() const override;

protected:
    void Update() override;

private:
    std::string Wanted() const;
    std::vector<Ref<GameObject>> marks_;
    std::string shown_;
};

}  // namespace qv

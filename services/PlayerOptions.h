#pragma once
// The player's comfort choices, each under its own stored key:
//   "Symbols"           1 draws a symbol on every ring beside its colour; absent: off
//   "ReduceMotion"      1 keeps the camera still, bursts short, the combo banner steady;
//                       absent: what the desktop asks for
//   "FirstGameHintDone" 1 once the first-game hint has seen its drop; absent: not yet
// Rings read these every frame, so the values are cached; every change goes
// through here and is stored at once.
#include "platform/storage/KeyValueStore.h"

namespace qv {

class Engine;

class PlayerOptions {
public:
    static constexpr const char* SYMBOLS_KEY = "Symbols";
    static constexpr const char* REDUCE_MOTION_KEY = "ReduceMotion";
    static constexpr const char* FIRST_GAME_HINT_KEY = "FirstGameHintDone";

    /// Reads the stored choices; desktopReducedMotion stands in while "ReduceMotion" is absent.
    PlayerOptions(KeyValueStore& store, bool desktopReducedMotion);

    /// The engine's options, made from its stored settings and desktop preferences on first use.
    static PlayerOptions& Of(Engine& engine);

    bool Symbols() const { return symbols_; }
    void SetSymbols(bool on);
    bool ReduceMotion() const { return reduceMotion_; }
    void SetReduceMotion(bool on);
    bool FirstGameHintDone() const { return firstGameHintDone_; }
    void MarkFirstGameHintDone();

private:
    KeyValueStore& store_;
    bool symbols_ = false;
    bool reduceMotion_ = false;
    bool firstGameHintDone_ = false;
};

}  // namespace qv

#pragma once
// The coin balance: the player's ring changes, kept under "TAVRO_COINS".
// One instance survives scene loads; a reloaded scene's copy removes itself.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/StaticEvent.h"

namespace qv {

class CoinManager : public Component {
public:
    /// Raised after every change made through AddCoins or RemoveCoins.
    static inline StaticEvent<int> CoinsUpdated{[](int) {}};

    static CoinManager* Instance() { return instance_.Get(); }

    /// The balance; reading it stores nothing and raises nothing.
    int Coins() const { return coins_; }
    /// Balance when nothing is stored; set on the scene.
    int initialCoins = 0;

    /// Reads the stored balance, or initialCoins when nothing is stored or the stored
    /// balance is out of range (it is kept aside, see ReadStoredCount).
    void Reset();
    /// Adds (or, negative, takes) coins, stores and announces the balance; during a turn
    /// the balance is stored with the turn (TurnTransaction). The balance
    /// saturates at 0 and MAX_STORED_COUNT instead of wrapping.
    void AddCoins(int amount);
    void RemoveCoins(int amount);

protected:
    void Awake() override;
    void Start() override;

private:
    static constexpr const char* PPK_COINS = "TAVRO_COINS";
    static inline Ref<CoinManager> instance_;
    int coins_ = 0;
};

}  // namespace qv

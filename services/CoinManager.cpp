/*
 * Holds the coin balance in memory, loads it at start, and on each change clamps it, hands it to
 * the turn's transaction and then tells the listeners.
 */
#include "services/CoinManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SingleInstance.h"
#include "services/StoredSettings.h"
#include "services/TurnTransaction.h"

namespace qv {

void CoinManager::Awake() {
    // A second copy does nothing more: it never starts.
    ClaimSingleInstance(*this, instance_);
}

void CoinManager::Start() {
    Reset();
}

void CoinManager::Reset() {
    coins_ = ReadStoredCount(GetEngine(), PPK_COINS, initialCoins);
}

void CoinManager::AddCoins(int amount) {
    coins_ = SaturatingAdd(coins_, amount);
    TurnTransaction::Of(GetEngine()).SetInt(PPK_COINS, coins_);
    CoinsUpdated.Raise(coins_);
}

void CoinManager::RemoveCoins(int amount) {
    // Widened before negating, since the lowest int has no positive counterpart in int. Taking 5
    // from a balance of 3 leaves 0.
    coins_ = SaturatingAdd(coins_, -static_cast<long long>(amount));
    TurnTransaction::Of(GetEngine()).SetInt(PPK_COINS, coins_);
    CoinsUpdated.Raise(coins_);
}

}  // namespace qv

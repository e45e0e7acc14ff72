#include "services/CoinManager.h"

#include "platform/engine/Engine.h"
#include "services/StoredSettings.h"

namespace qv {

void CoinManager::Awake() {
    if (instance_) {
        GetEngine().Remove(Object());
        return;
    }
    instance_ = Ref<CoinManager>(this);
    GetEngine().KeepAcrossLoads(Object());
}

void CoinManager::Start() {
    Reset();
}

void CoinManager::Reset() {
    coins_ = StoredSettings(GetEngine()).GetInt(PPK_COINS, initialCoins);
}

void CoinManager::AddCoins(int amount) {
    coins_ += amount;
    StoredSettings(GetEngine()).SetInt(PPK_COINS, coins_);
    CoinsUpdated.Raise(coins_);
}

void CoinManager::RemoveCoins(int amount) {
    coins_ -= amount;
    StoredSettings(GetEngine()).SetInt(PPK_COINS, coins_);
    CoinsUpdated.Raise(coins_);
}

}  // namespace qv

#pragma once
// Everything one turn changes in the store, written together. A ring change
// spends a coin and brings a new set; a drop changes the board, and its
// clearing pays score, best score and coins. Written one by one, a kill
// between those writes gives back a board the coins do not belong to. So
// from the moment a turn starts until its next set rests (or the game ends)
// the turn's values are held here, and the game saver commits them with the
// saved game in one store transaction.
//
// To keep another value with the turn (a statistic, a counter of the game),
// write it through TurnTransaction::Of(engine) instead of the store: outside
// a turn it is written at once, inside one it is committed with the rest.
#include <string>

#include "platform/storage/KeyValueStore.h"

namespace qv {

class Engine;

class TurnTransaction {
public:
    explicit TurnTransaction(Engine& engine) : engine_(engine) {}

    /// The engine's transaction, made on first use.
    static TurnTransaction& Of(Engine& engine);

    /// A turn starts: the writes that follow are held until Commit.
    void Begin() { open_ = true; }
    /// A turn is under way and holds its writes.
    bool IsOpen() const { return open_; }

    /// Writes the value at once outside a turn; inside one, holds it for the commit.
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);

    /// Writes everything held in one store transaction and ends the turn.
    void Commit();
    /// Ends the turn and forgets what it held: the store keeps the values from before
    /// the turn (the caller puts its own state back to them).
    void Abandon();
    /// What the turn holds so far.
    const KeyValueStore::Changes& Held() const { return held_; }

private:
    void Put(const std::string& key, KeyValueStore::Changes::mapped_type value);

    Engine& engine_;
    KeyValueStore::Changes held_;
    bool open_ = false;
};

}  // namespace qv

#pragma once
// A bare engine for the persistent services on their own: stored settings in
// memory that count their writes, and components made and started on demand.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/storage/MemoryStore.h"

namespace qv::testing {

class ServiceFixture : public ::testing::Test {
public:
    /// Settings in memory that count every integer written.
    class CountingStore : public MemoryStore {
    public:
        void SetInt(const std::string& key, int value) override {
            ++intWrites;
            MemoryStore::SetInt(key, value);
        }
        int intWrites = 0;
    };

protected:
    ServiceFixture() : store(std::make_shared<CountingStore>()) {
        engine.Provide<KeyValueStore>(store);
    }

    /// Makes a component on an object of its own; its creation step runs at once.
    template <class T>
    T& Make(const std::string& name) {
        return engine.CreateObject(name).AddComponent<T>();
    }
    /// One frame: components made since the last one start.
    void Frame() { engine.Frame(1.0f / 60.0f); }

    Engine engine;
    std::shared_ptr<CountingStore> store;
};

}  // namespace qv::testing

#pragma once
#include "platform/storage/KeyValueStore.h"

namespace qv {

class Engine;

/// The program's stored settings. A program that provided none (a test that
/// does not care) gets an in-memory store, announced once in the debug log.
KeyValueStore& StoredSettings(Engine& engine);

}  // namespace qv

#pragma once
// The game services' records of a browser page: their own LocalStorageStore beside the
// settings' (so the settings' listing in the runner's state stays as it is), under the
// prefix "quorvel-records.", which the settings' prefix "quorvel." does not cover.
#include <memory>

#include "platform/storage/GameServicesTables.h"
#include "platform/storage/WebStorageArea.h"

namespace qv {

class Log;

inline constexpr const char* PAGE_RECORDS_PREFIX = "quorvel-records.";

/// Tables over `area`; the store they write lives as long as the tables.
std::shared_ptr<GameServicesTables> OpenPageRecords(std::shared_ptr<WebStorageArea> area, Log& log);

}  // namespace qv

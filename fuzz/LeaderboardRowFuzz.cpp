// Any row in the leaderboard table of a settings file: skipped and counted, or read
// within its bounds. The input is split into the board's name, the score and the date.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/engine/Log.h"
#include "platform/storage/GameServicesTables.h"

// Plants one row straight through SQL, then reads it back through GameServicesTables, so the
// reading side meets values its own writing might not produce.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    std::int64_t score = 0;
    std::memcpy(&score, data, sizeof score);
    const std::string rest(reinterpret_cast<const char*>(data) + 8, size - 8);
    // The first zero byte ends the name: "ab", zero, "c" gives board "ab" and date "c". Later zero
    // bytes stay in the date.
    const std::size_t cut = rest.find('\0');
    const std::string board = cut == std::string::npos ? rest : rest.substr(0, cut);
    const std::string date = cut == std::string::npos ? "" : rest.substr(cut + 1);

    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) return 0;
    {
        qv::Log log;
        // Built for its effect on the new database: the leaderboard table must exist before the
        // insert is prepared.
        qv::GameServicesTables made(db, ":memory:", log);
    }
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO leaderboard(board, score, date) VALUES(?1, ?2, ?3)", -1,
                       &insert, nullptr);
    // SQLITE_STATIC makes no copy, so `board` and `date` must outlive the statement.
    sqlite3_bind_text64(insert, 1, board.data(), board.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int64(insert, 2, score);
    sqlite3_bind_text64(insert, 3, date.data(), date.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_step(insert);
    sqlite3_finalize(insert);
    {
        qv::Log log;
        qv::GameServicesTables tables(db, ":memory:", log);
        for (const qv::LeaderboardEntry& entry : tables.Scores(board)) {
            if (entry.score < 0 || entry.score > qv::GameServicesTables::MAX_SCORE ||
                entry.date.size() >
                    static_cast<std::size_t>(qv::GameServicesTables::MAX_DATE_BYTES)) {
                // Crashes on purpose, which is how the fuzzer learns that this input broke a
                // bound.
                __builtin_trap();
            }
        }
    }
    // Closed last, because an in-memory database vanishes with its connection.
    sqlite3_close(db);
    return 0;
}

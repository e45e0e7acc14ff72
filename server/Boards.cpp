/*
 * Reads and writes the score boards in Redis over one hiredis connection, opened on first use and
 * kept for later calls. Record, StandingOf and Top share one pattern: Connect, build the key with
 * BoardKey, send, read the replies, and on a broken connection Drop it and try once more. Failures
 * to reach Redis come back as an empty optional with a reason in why. The class takes no lock, so
 * an object must stay with one thread.
 */
#include "server/Boards.h"

#include <hiredis/hiredis.h>

#include <cstdlib>
#include <memory>

namespace qv::scores {

std::optional<BoardKind> BoardOf(const std::string& name) {
    if (name == "all") return BoardKind::All;
    if (name == "daily") return BoardKind::Daily;
    return std::nullopt;
}

namespace {

// The remainder is the time of day: 200000 % 86400 = 27200, so the start is 172800. This works
// because time_t counts seconds from a UTC midnight and leaves out leap seconds.
std::time_t DayStart(std::time_t now) {
    return now - now % (24 * 60 * 60);
}

struct ReplyFree {
    void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using Reply = std::unique_ptr<redisReply, ReplyFree>;

// Redis sends a rank as an integer reply and a sorted-set score as text, so both forms are read; a
// missing or nil reply counts as 0.
long long Number(const redisReply* reply) {
    if (reply == nullptr) return 0;
    if (reply->type == REDIS_REPLY_INTEGER) return reply->integer;
    if (reply->type == REDIS_REPLY_STRING) {
        return std::atoll(reply->str);
    }
    return 0;
}

bool IsNil(const redisReply* reply) {
    return reply == nullptr || reply->type == REDIS_REPLY_NIL;
}

}  // namespace

std::string BoardKey(BoardKind kind, std::time_t now) {
    if (kind == BoardKind::All) return "qv:board:{all}";
    const std::time_t start = DayStart(now);
    std::tm day{};
    gmtime_r(&start, &day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.tm_year + 1900, day.tm_mon + 1,
                  day.tm_mday);
    return std::string("qv:board:{day:") + text + "}";
}

Boards::~Boards() {
    Drop();
}

void Boards::Drop() {
    if (context_ != nullptr) redisFree(context_);
    context_ = nullptr;
}

// An existing context is taken as it is, without testing it: a connection that died shows only
// when the next command fails, which is why the callers retry.
bool Boards::Connect(std::string& why) {
    if (context_ != nullptr) return true;
    // Two seconds, for connecting and, through redisSetTimeout, for later reads and writes, so a
    // silent Redis cannot hold the thread for ever.
    const timeval timeout{2, 0};
    context_ = redisConnectWithTimeout(host_.c_str(), port_, timeout);
    // hiredis can return a context that carries an error; it still has to be freed, which Drop
    // does.
    if (context_ == nullptr || context_->err != 0) {
        why = "the board store cannot be reached";
        Drop();
        return false;
    }
    redisSetTimeout(context_, timeout);
    return true;
}

std::optional<Boards::Recorded> Boards::Record(const std::string& player, long long score,
                                               std::time_t now, std::string& why) {
    // One round trip whatever the boards: the commands go out pipelined. A lost
    // connection is made again once, for the next request after a Redis restart.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!Connect(why)) return std::nullopt;
        const std::string all = BoardKey(BoardKind::All, now);
        const std::string day = BoardKey(BoardKind::Daily, now);
        const std::string points = std::to_string(score);
        // Counted from the day's start, so every write of one day sets the same expiry: a start of
        // 172800 gives 172800 + 691200 = 864000.
        const std::string expires = std::to_string(DayStart(now) + DAY_BOARD_LIFETIME);
        // Each %b takes a pointer and a length, so the value travels as one argument whatever
        // bytes it holds. GT still adds a player who is not yet on the board, and sending the same
        // score again changes nothing, so a retry does no harm.
        redisAppendCommand(context_, "ZADD %b GT %b %b", all.data(), all.size(), points.data(),
                           points.size(), player.data(), player.size());
        redisAppendCommand(context_, "ZADD %b GT %b %b", day.data(), day.size(), points.data(),
                           points.size(), player.data(), player.size());
        redisAppendCommand(context_, "EXPIREAT %b %b", day.data(), day.size(), expires.data(),
                           expires.size());
        for (const std::string* key : {&all, &day}) {
            redisAppendCommand(context_, "ZSCORE %b %b", key->data(), key->size(), player.data(),
                               player.size());
            redisAppendCommand(context_, "ZREVRANK %b %b", key->data(), key->size(), player.data(),
                               player.size());
        }
        // Replies arrive in the order of the commands: 0 and 1 for ZADD, 2 for EXPIREAT, 3 and 4
        // the all-time score and rank, 5 and 6 the daily ones. A new command changes this count
        // and the indexes below.
        Reply replies[7];
        bool failed = false;
        for (Reply& reply : replies) {
            void* raw = nullptr;
            if (redisGetReply(context_, &raw) != REDIS_OK) {
                failed = true;
                break;
            }
            reply.reset(static_cast<redisReply*>(raw));
            if (reply->type == REDIS_REPLY_ERROR) {
                why = std::string("the board store refused: ") + reply->str;
                return std::nullopt;
            }
        }
        if (failed) {
            Drop();
            why = "the board store cannot be reached";
            continue;
        }
        Recorded out;
        out.all = {Number(replies[3].get()), Number(replies[4].get()) + 1};
        out.daily = {Number(replies[5].get()), Number(replies[6].get()) + 1};
        return out;
    }
    return std::nullopt;
}

std::optional<Standing> Boards::StandingOf(BoardKind kind, const std::string& player,
                                           std::time_t now, std::string& why) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!Connect(why)) return std::nullopt;
        const std::string key = BoardKey(kind, now);
        redisAppendCommand(context_, "ZSCORE %b %b", key.data(), key.size(), player.data(),
                           player.size());
        redisAppendCommand(context_, "ZREVRANK %b %b", key.data(), key.size(), player.data(),
                           player.size());
        Reply replies[2];
        bool failed = false;
        for (Reply& reply : replies) {
            void* raw = nullptr;
            if (redisGetReply(context_, &raw) != REDIS_OK) {
                failed = true;
                break;
            }
            reply.reset(static_cast<redisReply*>(raw));
        }
        if (failed) {
            Drop();
            why = "the board store cannot be reached";
            continue;
        }
        // A failed first attempt may have left a reason here; the empty text is what tells an
        // absent player from a failure.
        why.clear();
        if (IsNil(replies[0].get()) || IsNil(replies[1].get())) return std::nullopt;
        return Standing{Number(replies[0].get()), Number(replies[1].get()) + 1};
    }
    return std::nullopt;
}

std::optional<std::vector<Entry>> Boards::Top(BoardKind kind, int limit, std::time_t now,
                                              std::string& why) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!Connect(why)) return std::nullopt;
        const std::string key = BoardKey(kind, now);
        // ZREVRANGE includes its end index, so a limit of 10 asks for 0 to 9. The limit must be at
        // least 1, since an end of -1 means the whole board.
        const std::string last = std::to_string(limit - 1);
        Reply reply(static_cast<redisReply*>(redisCommand(context_, "ZREVRANGE %b 0 %b WITHSCORES",
                                                          key.data(), key.size(), last.data(),
                                                          last.size())));
        if (!reply) {
            Drop();
            why = "the board store cannot be reached";
            continue;
        }
        std::vector<Entry> entries;
        if (reply->type != REDIS_REPLY_ARRAY) {
            why = "the board store gave no list";
            return std::nullopt;
        }
        // WITHSCORES gives a flat list of member, score, member, score, hence the step of two. A
        // board without a key gives an empty list, not a failure.
        for (std::size_t i = 0; i + 1 < reply->elements; i += 2) {
            const redisReply* member = reply->element[i];
            entries.push_back(
                {std::string(member->str, member->len), Number(reply->element[i + 1])});
        }
        return entries;
    }
    return std::nullopt;
}

}  // namespace qv::scores

// The score service under load: real games played by the built-in player
// through the scene, submitted 10,000 times from 50 concurrent clients to one
// quorvel-scores and one redis-server (each started here on a free port and
// stopped by its process id). Prints throughput, p50/p99 latency, the
// replay's CPU per game (in this process, the service's own code) and the
// service's CPU per submission, the machine's load beside them, and checks
// that every accepted score is in Redis afterwards.
#include <hiredis/hiredis.h>
#include <httplib.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/GameReplay.h"
#include "tests/server/PlayedGame.h"
#include "tests/server/ServiceProcesses.h"

namespace {

using namespace qv;
using namespace qv::testing;

// The three fields are the 1, 5 and 15 minute averages. If the file can't be read they stay empty
// and the result is just two spaces.
std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// User and system CPU seconds of a process so far.
double ProcessCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name sits in parentheses and may itself hold spaces or ')', so only the last ')'
    // marks its end. Skipping two characters from there lands on field 3, which is why the loop
    // counts from 3.
    const std::size_t close = text.rfind(')');
    // An unreadable or vanished process gives 0.0, the same as one that has used no CPU yet.
    if (close == std::string::npos) return 0.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0.0;
    for (int i = 3; fields >> field; ++i) {
        // Fields 14 and 15 are user and system time in clock ticks. At 100 ticks a second, 180 and
        // 70 add up to 250 and return 2.5 s.
        if (i == 14 || i == 15) ticks += std::stod(field);
        if (i == 15) break;
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Counts only the calling thread's time on a CPU, so sleeping or being preempted adds nothing. The
// value means something only as a difference between two calls on the same thread.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
    int submissions = 10000;
    int clients = 50;
    int games = 100;
    // Arguments are read as flag and value pairs: an unknown flag is skipped along with its value,
    // and a last flag without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--submissions") submissions = std::atoi(argv[i + 1]);
        if (flag == "--clients") clients = std::atoi(argv[i + 1]);
        if (flag == "--games") games = std::atoi(argv[i + 1]);
    }
    std::printf("load average before: %s (%u cores)\n", LoadAverage().c_str(),
                std::thread::hardware_concurrency());

    // Real games: the built-in player through the scene, careful and careless in turn.
    std::vector<PlayedGame> played;
    std::size_t moves = 0;
    // A careful game may outlast the player's frame limit; such a one is left out.
    int cut = 0;
    // Seeds run up from 1000 and the second argument alternates with g. The cap of four tries per
    // wanted game keeps the loop finite: 100 games try seeds 1000 to 1399 at most.
    for (int g = 0; static_cast<int>(played.size()) < games && g < games * 4; ++g) {
        PlayedGame game = PlayOneGame(static_cast<std::uint64_t>(1000 + g), g % 2 == 1);
        if (!game.over) {
            ++cut;
            continue;
        }
        // The moves must be counted before the game is moved into the list, which may leave its
        // record empty.
        moves += game.record.moves.size();
        played.push_back(std::move(game));
    }
    if (static_cast<int>(played.size()) < games) {
        std::fprintf(stderr, "only %zu games ended\n", played.size());
        return 1;
    }
    std::printf("(%d careful games outlasted the frame limit and were left out)\n", cut);
    std::printf("%d autoplayed games, %.1f moves each on average\n", games,
                static_cast<double>(moves) / games);

    // The replay's CPU per game, on the service's own code, one thread.
    const int rounds = 20;
    const double replayStart = ThreadCpuSeconds();
    // Summing and later printing the scores uses every replay's result, so the compiler can't drop
    // the calls being timed.
    long long checksum = 0;
    for (int r = 0; r < rounds; ++r) {
        for (const PlayedGame& game : played)
            checksum += Replay(game.record).score;
    }
    // The list holds exactly `games` entries by now, so 20 rounds of 100 games divide the time by
    // 2000 replays.
    const double replayCpu = (ThreadCpuSeconds() - replayStart) / (rounds * games);
    std::printf("replay CPU per game: %.1f us (checksum %lld)\n", replayCpu * 1e6, checksum);

    std::string pattern =
        (std::filesystem::temp_directory_path() / "quorvel-bench-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so the path is copied to `scratch`
    // only afterwards.
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    const std::filesystem::path scratch = pattern;
    RedisProcess redis;
    ServiceProcess service;
    if (!redis.Start(scratch / "redis")) {
        std::fprintf(stderr, "redis-server did not start\n");
        return 1;
    }
    // Redis has to be up first, because the service is given its port.
    if (!service.Start(scratch, redis.port, {"--player-limit", "0", "--address-limit", "0"})) {
        std::fprintf(stderr, "quorvel-scores did not start: %s\n", service.child.Err().c_str());
        return 1;
    }
    // All bodies are built before the clock starts, so encoding is not part of the latency. Games
    // repeat but players don't: with 100 games, submission 250 sends game 50 as bench-player-250.
    std::vector<std::string> bodies(static_cast<std::size_t>(submissions));
    for (int i = 0; i < submissions; ++i) {
        const PlayedGame& game = played[static_cast<std::size_t>(i % games)];
        bodies[static_cast<std::size_t>(i)] =
            SubmissionBody("bench-player-" + std::to_string(i), game.record, game.score);
    }

    std::atomic<int> next{0};
    // Both lists get their full size up front. Each worker writes only at the indexes it has
    // drawn, so no lock is needed.
    std::vector<double> latencies(static_cast<std::size_t>(submissions), -1.0);
    std::vector<int> statuses(static_cast<std::size_t>(submissions), 0);
    const double serviceCpuStart = ProcessCpuSeconds(service.child.Pid());
    const auto wallStart = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int c = 0; c < clients; ++c) {
        workers.emplace_back([&] {
            httplib::Client client("127.0.0.1", service.port);
            client.set_keep_alive(true);
            client.set_read_timeout(60, 0);
            // fetch_add gives each index to one worker, and a worker stops at its first index past
            // the end. Faster clients simply draw more submissions.
            for (int i; (i = next.fetch_add(1)) < submissions;) {
                const auto start = std::chrono::steady_clock::now();
                auto result = client.Post("/v1/scores", bodies[static_cast<std::size_t>(i)],
                                          "application/json");
                const auto end = std::chrono::steady_clock::now();
                latencies[static_cast<std::size_t>(i)] =
                    std::chrono::duration<double, std::milli>(end - start).count();
                // A request without any response is recorded as status 0 and so counts as not
                // accepted; its latency is kept all the same.
                statuses[static_cast<std::size_t>(i)] = result ? result->status : 0;
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // Read while the service still runs, since its /proc entry goes away once it has been stopped
    // and reaped.
    const double serviceCpu = ProcessCpuSeconds(service.child.Pid()) - serviceCpuStart;
    std::printf("load average after: %s\n", LoadAverage().c_str());

    int accepted = 0;
    int failed = 0;
    for (int status : statuses)
        (status == 200 ? accepted : failed) += 1;
    std::vector<double> sorted = latencies;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double share) {
        // With 10,000 latencies, 0.50 picks index 5000 and 0.99 index 9900. The min keeps a share
        // of 1.0 on the last element.
        return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(share * sorted.size()))];
    };
    std::printf("%d submissions from %d clients in %.2f s: %.0f per second\n", submissions, clients,
                wall, submissions / wall);
    std::printf("latency p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", at(0.50), at(0.99),
                sorted.back());
    std::printf("service CPU: %.2f s, %.0f us per submission\n", serviceCpu,
                serviceCpu / submissions * 1e6);
    std::printf("accepted %d, not accepted %d\n", accepted, failed);

    // Every accepted score is in Redis, as the player's best on the all-time board.
    redisContext* context = redisConnect("127.0.0.1", redis.port);
    int missing = 0;
    for (int i = 0; i < submissions; ++i) {
        const std::string player = "bench-player-" + std::to_string(i);
        // This only queues the command. The first redisGetReply below sends the whole batch, and
        // replies come back in the order queued, so reply i belongs to player i.
        redisAppendCommand(context, "ZSCORE qv:board:{all} %s", player.c_str());
    }
    for (int i = 0; i < submissions; ++i) {
        void* raw = nullptr;
        if (redisGetReply(context, &raw) != REDIS_OK) {
            ++missing;
            continue;
        }
        auto* reply = static_cast<redisReply*>(raw);
        const PlayedGame& game = played[static_cast<std::size_t>(i % games)];
        // ZSCORE answers with the score as a string, or nil for a player who isn't on the board,
        // which counts as not kept.
        const bool kept = reply->type == REDIS_REPLY_STRING && std::atoll(reply->str) == game.score;
        if (statuses[static_cast<std::size_t>(i)] == 200 && !kept) ++missing;
        freeReplyObject(reply);
    }
    redisFree(context);
    std::printf("accepted but missing from Redis: %d\n", missing);
    // The service goes before the Redis it uses, and the scratch folder is removed only when both
    // have been stopped.
    service.Stop();
    redis.Stop();
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    // One submission without a 200 is enough for a failing exit code, even if no accepted score is
    // missing.
    return missing == 0 && failed == 0 ? 0 : 1;
}

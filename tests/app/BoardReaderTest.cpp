// The reader of the service's boards on a transport the test answers by hand:
// one read out at a time, a late read shown as offline and still taken when it
// comes, what the network sends kept to what the display can draw; and the
// desktop transport's reading of the service's answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/BoardReader.h"

namespace qv::testing {
namespace {

// Tests BoardReader without a network or a real clock. The Fixture gives the reader a
// HandTransport that notes each read and hands back an answer only when the test has set one. Time
// is whatever number is passed to Frame, which is also where reads go out and answers come in, so
// each test goes Refresh, Frame, Answer, Frame and looks at the View. The last test feeds
// ParseBoardAnswer raw text instead.
struct ReadAsked {
    std::string url;
    OnlineBoard board;
    std::string player;
    int limit;
};

// The reader owns the transport, so the test could not reach into it. It therefore works on
// references to a list and an answer that the test keeps, and these must outlive the reader.
class HandTransport : public BoardTransport {
public:
    explicit HandTransport(std::vector<ReadAsked>& reads, std::optional<Answer>& answer)
        : reads_(reads), answer_(answer) {}
    void Read(const std::string& url, OnlineBoard board, const std::string& player,
              int limit) override {
        reads_.push_back({url, board, player, limit});
    }
    std::optional<Answer> Take() override {
        // Moving from an optional leaves it holding a value, so it is reset as well. Without that
        // the same answer would be taken again on the next frame.
        std::optional<Answer> taken = std::move(answer_);
        answer_.reset();
        return taken;
    }

private:
    std::vector<ReadAsked>& reads_;
    std::optional<Answer>& answer_;
};

struct Fixture {
    std::vector<ReadAsked> reads;
    std::optional<BoardTransport::Answer> answer;
    // Members are built in order and destroyed in reverse, so the reader must stay below the list
    // and the answer that its transport refers to.
    BoardReader reader{"http://scores.test", "abcdefgh12345678",
                       std::make_unique<HandTransport>(reads, answer)};
    // Sets a good answer for the next Frame to take. A rank of 0 means the player is not ranked,
    // and the best score is then 0 too.
    void Answer(std::vector<OnlineBoardRow> rows, std::int64_t rank = 0) {
        BoardTransport::Answer a;
        a.ok = true;
        a.rows = std::move(rows);
        a.playerRank = rank;
        a.playerBest = rank > 0 ? 10 : 0;
        answer = a;
    }
};

TEST(BoardReader, AReadPastItsTimeShowsOfflineAndItsLateAnswerIsStillTaken) {
    Fixture f;
    f.reader.Refresh(OnlineBoard::ALL);
    EXPECT_EQ(f.reader.View(OnlineBoard::ALL).status, OnlineBoardView::Status::LOADING);
    // Refresh only marks the board as loading. The read goes out in this frame, and its time is
    // counted from 100.0.
    f.reader.Frame(100.0);
    ASSERT_EQ(f.reads.size(), 1u);
    EXPECT_EQ(f.reads[0].url, "http://scores.test");
    EXPECT_EQ(f.reads[0].player, "abcdefgh12345678");
    EXPECT_EQ(f.reads[0].limit, BoardReader::ROWS);
    f.reader.Frame(100.0 + BoardReader::READ_TIMEOUT - 0.1);
    EXPECT_EQ(f.reader.View(OnlineBoard::ALL).status, OnlineBoardView::Status::LOADING);
    const std::uint64_t before = f.reader.View(OnlineBoard::ALL).version;
    // The limit itself already counts as too late: 0.1 seconds earlier the board was still
    // loading.
    f.reader.Frame(100.0 + BoardReader::READ_TIMEOUT);
    EXPECT_EQ(f.reader.View(OnlineBoard::ALL).status, OnlineBoardView::Status::OFFLINE);
    EXPECT_GT(f.reader.View(OnlineBoard::ALL).version, before) << "the display redraws";
    EXPECT_TRUE(f.reader.Busy()) << "the read is still out";

    f.Answer({{1, "Player 0001", 50}, {2, "Player 0002", 40}}, 2);
    // The answer comes after the board went offline, yet it fills the rows and turns the board to
    // READY.
    f.reader.Frame(120.0);
    const OnlineBoardView view = f.reader.View(OnlineBoard::ALL);
    EXPECT_EQ(view.status, OnlineBoardView::Status::READY);
    ASSERT_EQ(view.rows.size(), 2u);
    EXPECT_EQ(view.rows[1].name, "Player 0002");
    EXPECT_EQ(view.playerRank, 2);
    EXPECT_FALSE(f.reader.Busy());
    EXPECT_EQ(f.reader.View(OnlineBoard::DAILY).status, OnlineBoardView::Status::IDLE);
}

TEST(BoardReader, OneReadIsOutAtATimeAndABoardAskedTwiceIsReadOnce) {
    Fixture f;
    f.reader.Refresh(OnlineBoard::DAILY);
    f.reader.Refresh(OnlineBoard::DAILY);
    f.reader.Refresh(OnlineBoard::ALL);
    f.reader.Frame(0.0);
    // Asking for a board whose read is out must not queue it again. If it did, a third read would
    // follow the two counted at the end.
    f.reader.Refresh(OnlineBoard::DAILY);  // already out
    f.reader.Frame(0.1);
    ASSERT_EQ(f.reads.size(), 1u);
    EXPECT_EQ(f.reads[0].board, OnlineBoard::DAILY);
    f.Answer({});
    // One frame both takes the answer and sends the next read, so no frame is lost between two
    // boards.
    f.reader.Frame(0.2);
    ASSERT_EQ(f.reads.size(), 2u) << "the next board goes as the first comes back";
    EXPECT_EQ(f.reads[1].board, OnlineBoard::ALL);
    // An answer with no rows is still a good answer, so the board is READY and not OFFLINE.
    EXPECT_EQ(f.reader.View(OnlineBoard::DAILY).status, OnlineBoardView::Status::READY);
    f.Answer({});
    f.reader.Frame(0.3);
    EXPECT_EQ(f.reads.size(), 2u);
    EXPECT_FALSE(f.reader.Busy());
}

// The player chooses the tab again while a read given up on is still out: it waits afresh.
TEST(BoardReader, ABoardAskedForAgainWhileItsReadIsOutWaitsAfresh) {
    Fixture f;
    f.reader.Refresh(OnlineBoard::ALL);
    f.reader.Frame(0.0);
    f.reader.Frame(BoardReader::READ_TIMEOUT);
    ASSERT_EQ(f.reader.View(OnlineBoard::ALL).status, OnlineBoardView::Status::OFFLINE);
    // The new wait counts from the last frame before this call, at READ_TIMEOUT, and not from the
    // next frame one second later. That is why the board is offline again at exactly twice
    // READ_TIMEOUT.
    f.reader.Refresh(OnlineBoard::ALL);
    f.reader.Frame(BoardReader::READ_TIMEOUT + 1.0);
    EXPECT_EQ(f.reader.View(OnlineBoard::ALL).status, OnlineBoardView::Status::LOADING);
    EXPECT_EQ(f.reads.size(), 1u) << "the read out is waited for, not sent twice";
    f.reader.Frame(BoardReader::READ_TIMEOUT * 2.0);
    EXPECT_EQ(f.reader.View(OnlineBoard::ALL).status, OnlineBoardView::Status::OFFLINE);
    // The one read sent at 0.0 is still the one being answered, after two waits have run out on
    // it.
    f.Answer({{1, "Player 0001", 5}});
    f.reader.Frame(BoardReader::READ_TIMEOUT * 2.0 + 0.1);
    EXPECT_EQ(f.reader.View(OnlineBoard::ALL).status, OnlineBoardView::Status::READY);
}

TEST(BoardReader, AFailedReadKeepsTheLastBoardUnderTheOfflineLine) {
    Fixture f;
    f.reader.Refresh(OnlineBoard::ALL);
    f.reader.Frame(0.0);
    f.Answer({{1, "Player 0001", 50}});
    f.reader.Frame(0.1);
    f.reader.Refresh(OnlineBoard::ALL);
    f.reader.Frame(0.2);
    // A default Answer is not ok and has no rows. The rows checked below are therefore those of
    // the first read, kept through the failure.
    f.answer = BoardTransport::Answer{};  // not ok
    f.reader.Frame(0.3);
    const OnlineBoardView view = f.reader.View(OnlineBoard::ALL);
    EXPECT_EQ(view.status, OnlineBoardView::Status::OFFLINE);
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0].score, 50);
}

TEST(BoardReader, WhatTheNetworkSendsIsKeptToWhatTheDisplayDraws) {
    Fixture f;
    f.reader.Refresh(OnlineBoard::ALL);
    f.reader.Frame(0.0);
    std::vector<OnlineBoardRow> rows;
    for (int i = 1; i <= 40; ++i)
        rows.push_back({i, "Player 1234", 100 - i});
    // The line break, the escape character and the tab are dropped, while the printable "[2J"
    // after the escape stays, which gives "Player[2J 12".
    rows[0].name = "Player\n\x1b[2J 1\t2";
    rows[1].name = std::string(300, 'W');
    f.Answer(rows);
    f.reader.Frame(0.1);
    const OnlineBoardView view = f.reader.View(OnlineBoard::ALL);
    // Of the 40 rows sent only the first ROWS are kept, and the 300 letters of the second name are
    // cut to 24.
    ASSERT_EQ(view.rows.size(), static_cast<std::size_t>(BoardReader::ROWS));
    EXPECT_EQ(view.rows[0].name, "Player[2J 12");
    EXPECT_EQ(view.rows[1].name, std::string(24, 'W'));
}

TEST(BoardReader, WithoutAServiceNothingIsEverRead) {
    std::vector<ReadAsked> reads;
    std::optional<BoardTransport::Answer> answer;
    BoardReader reader("", "", std::make_unique<HandTransport>(reads, answer));
    EXPECT_FALSE(reader.Available());
    // With no service the request is dropped at once: the board stays IDLE and never shows as
    // loading.
    reader.Refresh(OnlineBoard::ALL);
    reader.Frame(0.0);
    EXPECT_TRUE(reads.empty());
    EXPECT_EQ(reader.View(OnlineBoard::ALL).status, OnlineBoardView::Status::IDLE);
}

TEST(ParseBoardAnswer, TheServicesAnswersAndWhatIsNotOne) {
    const std::string board =
        R"({"board":"all","entries":[{"rank":1,"name":"Player 0001","score":90},)"
        R"({"rank":2,"name":"Player 0002","score":80}]})";
    // The first text is the board and the second the player's own rank. An empty second text means
    // a player without a rank, which is no error and gives rank 0.
    const BoardTransport::Answer good = ParseBoardAnswer(board, R"({"rank":2,"best":80})");
    ASSERT_TRUE(good.ok) << good.why;
    ASSERT_EQ(good.rows.size(), 2u);
    EXPECT_EQ(good.rows[1].name, "Player 0002");
    EXPECT_EQ(good.rows[1].score, 80);
    EXPECT_EQ(good.playerRank, 2);
    EXPECT_EQ(good.playerBest, 80);
    const BoardTransport::Answer unranked = ParseBoardAnswer(board, "");
    EXPECT_TRUE(unranked.ok);
    EXPECT_EQ(unranked.playerRank, 0);

    struct Case {
        const char* board;
        const char* rank;
    };
    // The rows go from text that is not JSON, through a wrong shape, to a missing or wrongly typed
    // field. In the last two the board is good and only the rank is broken, which still spoils the
    // whole answer.
    const Case bad[] = {
        {"not json", ""},
        {R"({"entries":{}})", ""},
        {R"([1,2])", ""},
        {R"({"entries":[{"rank":1,"name":"Player 0001"}]})", ""},
        {R"({"entries":[{"rank":1,"name":7,"score":3}]})", ""},
        {R"({"entries":[{"rank":"1","name":"P","score":3}]})", ""},
        {R"({"entries":[]})", "{"},
        {R"({"entries":[]})", R"({"rank":"two","best":1})"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(std::string(c.board) + " / " + c.rank);
        const BoardTransport::Answer answer = ParseBoardAnswer(c.board, c.rank);
        EXPECT_FALSE(answer.ok);
        EXPECT_FALSE(answer.why.empty());
        // A refused answer carries a reason and no rows, so half a board is never passed on.
        EXPECT_TRUE(answer.rows.empty());
    }
}

}  // namespace
}  // namespace qv::testing

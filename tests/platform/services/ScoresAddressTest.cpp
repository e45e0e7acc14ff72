// What the game takes as the score service's address: an http or https service
// named by its host, with a plain path at most; every refusal quotes the text
// safely.
#include "platform/services/ScoresAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

TEST(ScoresUrlProblem, AddressesAreTakenOrRefusedWithTheReasonQuoted) {
    for (const char* good : {"", "http://127.0.0.1:8080", "https://scores.example.org",
                             "http://scores.example.org/quorvel/", "http://[::1]:8080/a_b-c~d"}) {
        EXPECT_EQ(ScoresUrlProblem(good), "") << good;
    }
    struct Case {
        std::string url;
        const char* reason;
    };
    const Case bad[] = {
        {"ftp://scores.example.org", "'ftp://scores.example.org' is not an http:// or https://"},
        {"scores.example.org", "is not an http:// or https://"},
        {"javascript:alert(1)", "is not an http:// or https://"},
        {"HTTP://scores.example.org", "is not an http:// or https://"},
        {"http://", "names no host"},
        {"http:///v1", "names no host"},
        {"http://:8080", "names no host"},
        {"http://scores example.org", "has a host that cannot be one"},
        {"http://user@scores.example.org", "has a host that cannot be one"},
        {"http://scores.example.org/a b", "holds ' '"},
        {"http://scores.example.org/?board=all", "holds '?'"},
        {"http://scores.example.org/#top", "holds '#'"},
        {"http://scores.example.org/\"x", "holds '\"'"},
        {"http://scores.example.org/\r\nX-Evil: 1", "holds '\\x0d'"},
        {"http://scores.example.org/" + std::string(200, 'a'), "longer than 200 characters"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.url);
        const std::string problem = ScoresUrlProblem(c.url);
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        // A refusal is a message line: nothing in it moves the cursor or breaks the line.
        for (char ch : problem) {
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "byte " << static_cast<int>(ch);
        }
    }
}

}  // namespace
}  // namespace qv

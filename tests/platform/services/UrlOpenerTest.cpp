/*
 * Runs a table of addresses through a recording opener and checks three things for each: the
 * returned answer, what was recorded and what was logged. An http, https or mailto address is
 * recorded once, unchanged; a refused one is not recorded and leaves a single error line that
 * quotes it.
 */
#include "platform/services/UrlOpener.h"

#include <gtest/gtest.h>

#include "platform/engine/Log.h"

namespace qv {
namespace {

struct UrlCase {
    const char* url;
    bool opened;
};

class UrlSchemes : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlSchemes, OnlyWebAndMailAddressesAreHandedOn) {
    RecordingUrlOpener opener;
    Log log;
    const UrlCase c = GetParam();
    EXPECT_EQ(opener.Open(c.url, log), c.opened);
    if (c.opened) {
        EXPECT_EQ(opener.opened, std::vector<std::string>{c.url});
        // An accepted address need not log; if it does, the last line has to be at DEBUG.
        EXPECT_TRUE(log.Lines().empty() || log.Lines().back().level == LogLevel::DEBUG);
    } else {
        EXPECT_TRUE(opener.opened.empty());
        // ASSERT, since the next check indexes the first line and an empty log has none.
        ASSERT_EQ(log.Lines().size(), 1u) << "one error line";
        EXPECT_EQ(log.Lines()[0].level, LogLevel::ERROR);
        EXPECT_TRUE(log.Mentions(c.url));
    }
}

// Cases are named by index because GoogleTest names cannot hold characters such as ':' or '/'. A
// row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Table, UrlSchemes,
    ::testing::Values(UrlCase{"https://play.example/store/apps/details?id=a.b", true},
                      UrlCase{"http://example.org", true}, UrlCase{"HTTPS://EXAMPLE.ORG", true},
                      UrlCase{"mailto:support@example.org", true},
                      UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
                      UrlCase{"market://details?id=a.b", false}, UrlCase{"-h", false},
                      UrlCase{" https://example.org", false}, UrlCase{"https://", false},
                      UrlCase{"", false}, UrlCase{"httpsx://example.org", false}),
    [](const ::testing::TestParamInfo<UrlCase>& p) { return "case" + std::to_string(p.index); });

}  // namespace
}  // namespace qv

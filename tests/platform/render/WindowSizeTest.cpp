/*
 * Checks that window size text is either parsed whole into a width and height or rejected with an
 * empty optional.
 */
#include "platform/render/WindowSize.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(WindowSize, ParsesWidthByHeight) {
    EXPECT_EQ(ParseWindowSize("540x960"), (WindowSize{540, 960}));
    EXPECT_EQ(ParseWindowSize("1920X1080"), (WindowSize{1920, 1080}));
    EXPECT_EQ(ParseWindowSize("64x16384"), (WindowSize{64, 16384}));
}

TEST(WindowSize, RejectsMalformedOrOutOfRange) {
    // 63 and 16385 lie one step outside the accepted 64 and 16384; the eleven-digit width does not
    // fit a 32-bit int.
    const char* bad[] = {"",         "540",      "x960",   "540x",      "540x960x2",     "-540x960",
                         "540 x960", "540x960 ", "63x960", "540x16385", "99999999999x1", "0x0",
                         "5a0x960",  "540*960"};
    for (const char* text : bad)
        EXPECT_FALSE(ParseWindowSize(text).has_value()) << text;
}

}  // namespace
}  // namespace qv

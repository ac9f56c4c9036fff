/*
 * Feeds text tables to the static checks of CommandLine and compares each verdict with the row's
 * expectation. The number and path checks report through a string that is empty on acceptance.
 * parseWindow instead returns a size that tests false on refusal and writes its complaint through
 * a pointer. No engine or scene is needed, and the rows do not depend on each other.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"

using app::CommandLine;

namespace {

TEST(CommandLineTest, NumbersAreTakenOnlyWhenPlainAndInRange) {
    struct Case {
        const char* text;
        bool seconds, frames;  // accepted as
    };
    // Seconds may have a fraction and frames may not, so 2.5 splits the columns. The limits differ
    // too: 100000000 is the largest frame count taken, yet already too long as seconds.
    const Case cases[] = {
        {"0", true, true},
        {"3", true, true},
        {"2.5", true, false},
        {"1000000", true, true},
        {"100000000", false, true},
        {"100000001", false, false},
        {"NaN", false, false},
        {"nan", false, false},
        {"inf", false, false},
        {"-inf", false, false},
        {"1e308", false, false},
        {"-5", false, false},
        {"+5", false, false},
        {" 5", false, false},
        {"5junk", false, false},
        {"", false, false},
        {"18446744073709551617", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommandLine::checkSeconds(c.text).empty(), c.seconds) << c.text;
        EXPECT_EQ(CommandLine::checkFrames(c.text).empty(), c.frames) << c.text;
    }
    EXPECT_NE(CommandLine::checkSeconds("NaN").find("\"NaN\""), std::string::npos);
    EXPECT_FALSE(CommandLine::checkPath("").empty());
    EXPECT_TRUE(CommandLine::checkPath("shot.png").empty());
}

TEST(CommandLineTest, WindowSizeIsExactlyWidthByHeightWithinTheCaps) {
    struct Case {
        const char* text;
        int w, h;  // 0: refused
    };
    const Case cases[] = {
        {"1280x960", 1280, 960},
        {"160x120", 160, 120},
        {"7680x4320", 7680, 4320},
        {"159x120", 0, 0},
        {"1280x960junk", 0, 0},
        {"99999999999x200", 0, 0},
        {"20000x20000", 0, 0},
        {"8192x8192", 0, 0},
        {"x", 0, 0},
        {"1280", 0, 0},
        {"-1280x960", 0, 0},
        {"1280X960", 0, 0},
        {"", 0, 0},
        {"1280x 960", 0, 0},
    };
    for (const auto& c : cases) {
        // A new string for each row, so a refusal cannot pass on the message left by an earlier
        // one.
        std::string error;
        auto size = CommandLine::parseWindow(c.text, &error);
        if (c.w) {
            ASSERT_TRUE(size) << c.text;
            EXPECT_EQ(size->w, c.w);
            EXPECT_EQ(size->h, c.h);
        } else {
            EXPECT_FALSE(size) << c.text;
            EXPECT_NE(error.find("--window wants WIDTHxHEIGHT"), std::string::npos);
        }
    }
}

}  // namespace

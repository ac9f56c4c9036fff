#include <gtest/gtest.h>

#include "platform/core/log.h"

using namespace platform;

// A newline in a server's error text must not make a line of its own in the log (a forged
// "open https://..." would read as an address the game opened).
TEST(LogTest, EveryLineIsOnePrintableLine) {
    Log::Capture log;
    Log::warning("download failed: oops\nopen https://evil.example/");
    Log::info(std::string("tab\there, bell\a, escape\x1b[2J"));
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "warning: download failed: oops?open https://evil.example/");
    EXPECT_EQ(log.lines()[1], "tab?here, bell?, escape?[2J");
}

TEST(LogTest, PrintableCutsLongText) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string shown;
    } cases[] = {
        {"short", 10, "short"},
        {"exactly10!", 10, "exactly10!"},
        {"a bit longer than ten", 10, "a bit l..."},
        {"line\r\nbreak", 100, "line??break"},
    };
    for (const auto& c : cases) EXPECT_EQ(Log::printable(c.text, c.max), c.shown) << c.text;
    EXPECT_EQ(Log::printable(std::string(5000, 'x'), Log::kMaxAddress).size(), Log::kMaxAddress);
}

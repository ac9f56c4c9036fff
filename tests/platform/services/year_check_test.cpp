/*
 * Table-driven checks of a typed year's shape and range, then one backoff object driven through
 * failures, its cap and a success.
 */
#include <gtest/gtest.h>

#include "platform/services/retry_backoff.h"
#include "platform/services/year_check.h"

using namespace platform;

namespace {

TEST(YearCheckTest, FormatThenRange) {
    struct Case {
        const char* text;
        YearAnswer answer;
    };
    // Shape is judged before range: four characters that read as a number, one blank at either end
    // or a sign allowed, so " 198" is 198 and out of range, while "198" is too short. Both bounds
    // are accepted.
    const Case cases[] = {
        {"1900", YearAnswer::Accepted},   {"1950", YearAnswer::Accepted},
        {"2006", YearAnswer::Accepted},   {"1899", YearAnswer::OutOfRange},
        {"2007", YearAnswer::OutOfRange}, {"2020", YearAnswer::OutOfRange},
        {" 198", YearAnswer::OutOfRange}, {"+198", YearAnswer::OutOfRange},
        {"-198", YearAnswer::OutOfRange}, {"19845", YearAnswer::BadFormat},
        {"198", YearAnswer::BadFormat},   {"19a4", YearAnswer::BadFormat},
        {"", YearAnswer::BadFormat},      {"    ", YearAnswer::BadFormat},
        {"+ 19", YearAnswer::BadFormat},  {"1 98", YearAnswer::BadFormat},
        {"198 ", YearAnswer::OutOfRange}, {"0x19", YearAnswer::BadFormat},
    };
    for (const Case& c : cases) {
        // The quotes make blanks visible in a failure message.
        EXPECT_EQ(checkYear(c.text, 1900, 2006), c.answer) << '"' << c.text << '"';
    }
}

TEST(RetryBackoffTest, DoublesToTheCapAndResetsOnSuccess) {
    RetryBackoff backoff;
    // Doubling 256 would give 512, so the cap holds it at 300.
    const double expected[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 300, 300};
    for (double e : expected) EXPECT_DOUBLE_EQ(backoff.failed(), e);
    backoff.succeeded();
    EXPECT_DOUBLE_EQ(backoff.current(), 0);
    EXPECT_DOUBLE_EQ(backoff.failed(), 1);
}

}  // namespace

// Percent-encoding: letters and digits stay, the kept marks stay, every other byte (a space,
// "+", "%", a UTF-8 letter's bytes, a NUL) becomes upper-case %XX.
#include <gtest/gtest.h>

#include <string>

#include "platform/services/percent_encode.h"

namespace {

TEST(PercentEncode, KeepsOnlyLettersDigitsAndTheNamedMarks) {
    const struct {
        std::string text;
        const char* keep;
        const char* encoded;
    } cases[] = {
        {"aZ09-_.~", "-_.~", "aZ09-_.~"},
        {"a b+c%d", "-_.~", "a%20b%2Bc%25d"},
        {"/home/ann/My Games", "/-_.~", "/home/ann/My%20Games"},
        {"/x/y", "-_.~", "%2Fx%2Fy"},
        {"5 * ~", "-._*", "5%20*%20%7E"},
        {"caf\xc3\xa9", "", "caf%C3%A9"},
        {std::string("a\0b", 3), "-_.~", "a%00b"},
        {"", "-_.~", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::percentEncode(c.text, c.keep), c.encoded) << c.text;
}

}  // namespace

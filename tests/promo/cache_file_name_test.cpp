/*
 * Checks how values from a promotion list become file names for cached pictures. Ordinary values
 * must pass through unchanged, while risky ones must come out altered, repeatable and different
 * from one another. Each risky value is tried alone through part and then inside a whole name from
 * forImage, which the data folder's own check must accept.
 */
#include "promo/cache_file_name.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/services/data_folder.h"

using promo::CacheFileName;

namespace {

TEST(CacheFileNameTest, OrdinaryNamesAreKeptAsTheyAre) {
    EXPECT_EQ(CacheFileName::forImage("littleparrot", "image4app1", "7"),
              "littleparrot_image4app1_v7.png");
    EXPECT_EQ(CacheFileName::forImage("littleparrot", "Potato Guy", "2026.12.1"),
              "littleparrot_Potato Guy_v2026.12.1.png");
    // Empty values keep their separators.
    EXPECT_EQ(CacheFileName::forImage("app", "", ""), "app__v.png");
    EXPECT_EQ(CacheFileName::part("Café-日本"), "Café-日本");
}

// Whatever the list says, the name is one plain file name in the data folder, the same every
// time, and never the same as another value's.
TEST(CacheFileNameTest, HostileValuesBecomeSafeStableDistinctNames) {
    // The value with a zero byte is given its length, or it would end at "a". The two longest
    // differ only in their last character, so cutting alone could not tell them apart.
    const std::string hostile[] = {
        "../../.bashrc",
        "..",
        ".",
        ".hidden",
        "/etc/passwd",
        "a/b",
        "a_b~",
        "C:\\Windows\\x",
        std::string("a\0b", 3),
        "line\nbreak",
        "tab\there",
        std::string(10000, 'x'),
        std::string(10000, 'x') + "y",
        std::string(63, 'x') + "日本",  // cut inside a character
        "~",
    };
    std::set<std::string> seen;
    for (const auto& value : hostile) {
        SCOPED_TRACE(value.substr(0, 40));
        std::string part = CacheFileName::part(value);
        EXPECT_NE(part, value);
        EXPECT_EQ(part, CacheFileName::part(value));  // stable
        EXPECT_TRUE(seen.insert(part).second);        // distinct
        EXPECT_LE(part.size(), CacheFileName::kMaxPart + 9);
        EXPECT_EQ(part.find('/'), std::string::npos);
        EXPECT_NE(part.front(), '.');
        for (std::string_view app : {std::string_view("littleparrot"), std::string_view(value)}) {
            std::string name = CacheFileName::forImage(app, value, value);
            EXPECT_TRUE(platform::DataFolder::isSafeName(name)) << name;
            // 255 bytes is the usual limit for one file name on Linux.
            EXPECT_LE(name.size(), 255u);
            EXPECT_NE(name.front(), '.');
        }
    }
    // Whole UTF-8 characters only, even when cut.
    std::string cut = CacheFileName::part(std::string(63, 'x') + "日本");
    // A character of three bytes follows the 63 letters. It does not fit and is dropped whole, so
    // the mark comes straight after them.
    EXPECT_EQ(cut.substr(0, 64), std::string(63, 'x') + "~");
}

}  // namespace

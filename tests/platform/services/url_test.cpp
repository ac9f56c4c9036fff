#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/url.h"

using namespace platform;

namespace {

TEST(UrlTest, OnlyWebMailStoreAndSoftwareCentreAddressesOpen) {
    Engine engine;  // headless: addresses are recorded, nothing launches
    struct Case {
        const char* address;
        bool opens;
    };
    const Case cases[] = {
        {"https://www.example.org/littleparrot", true},
        {"HTTP://example.org", true},
        {"mailto:hello@example.org?subject=Hi%20there", true},
        {"market://details?id=org.littleparrot.game", true},
        {"MaRkEt://details?id=x", true},
        {"appstream://org.kde.gcompris.desktop", true},
        {"appstream://org.gnome.gbrainy", true},
        {"appstream://org.kde.gcompris.desktop?x=1", false},
        {"appstream://org.kde/../../etc", false},
        {"appstream://gcompris", false},
        {"appstream://.org.kde", false},
        {"appstream://", false},
        {"appstream:org.kde.gcompris", false},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"data:text/html,<b>hi</b>", false},
        {"intent://x#Intent;end", false},
        {" https://example.org", false},
        {"https://example.org/a b", false},
        {"mailto:a b@example.org", false},
        {"market://details?id=a b", false},
        {"mailto:a@example.org\x7f", false},
        {"https://exa\nmple.org", false},
        {"https:example.org", false},
        {"https://", false},
        {"mailto:", false},
        {"market:", false},
        {"//example.org", false},
        {"example.org", false},
        {"", false},
    };
    Log::Capture log;
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(Url::open(c.address), c.opens) << c.address;
        if (c.opens) {
            expected.push_back(c.address);
            EXPECT_TRUE(log.contains(std::string("open ") + c.address)) << c.address;
        }
    }
    EXPECT_EQ(Url::opened(), expected);
    EXPECT_EQ(log.count("warning: refused to open "), 24);
    EXPECT_TRUE(log.contains("warning: refused to open javascript:alert(1)"));
    EXPECT_TRUE(log.contains("warning: refused to open https://exa?mple.org"));  // one line
}

TEST(UrlTest, RecordStartsEmptyWithEachEngine) {
    {
        Engine engine;
        Url::open("https://example.org");
        EXPECT_EQ(Url::opened().size(), 1u);
    }
    Engine engine;
    EXPECT_TRUE(Url::opened().empty());
}

}  // namespace

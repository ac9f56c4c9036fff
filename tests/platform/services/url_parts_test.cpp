#include "platform/services/url_parts.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(UrlPartsTest, ReadsTheAddressesTheGameMeets) {
    struct Case {
        const char* address;
        bool valid;
        const char* host;
        int port;
        const char* path;
    };
    const Case cases[] = {
        {"https://www.Example.org/littleparrot?x=1#top", true, "www.example.org", -1,
         "/littleparrot"},
        {"http://127.0.0.1:8080/feed.json", true, "127.0.0.1", 8080, "/feed.json"},
        {"http://user:secret@example.org:1/a@b", true, "example.org", 1, "/a@b"},
        {"http://[::1]:9/x", true, "[::1]", 9, "/x"},
        {"http://[::1]/x", true, "[::1]", -1, "/x"},
        {"https://example.org", true, "example.org", -1, ""},
        {"file:///tmp/a%20b.png", true, "", -1, "/tmp/a%20b.png"},
        {"file://localhost/tmp/x", true, "localhost", -1, "/tmp/x"},
        {"https://", false, "", -1, ""},
        {"https:example.org", false, "", -1, ""},
        {"https://example.org:99999/", false, "", -1, ""},
        {"https://example.org:8a/", false, "", -1, ""},
        {"https://exa<mple.org/", false, "", -1, ""},
        {"https://example.org/%zz", false, "", -1, ""},
        {"https://example.org/a b", false, "", -1, ""},
        {"1http://example.org", false, "", -1, ""},
    };
    for (const auto& c : cases) {
        auto parts = UrlParts::parse(c.address);
        ASSERT_EQ(parts.has_value(), c.valid) << c.address;
        if (!parts) continue;
        EXPECT_EQ(parts->host, c.host) << c.address;
        EXPECT_EQ(parts->port, c.port) << c.address;
        EXPECT_EQ(parts->path, c.path) << c.address;
    }
}

TEST(UrlPartsTest, DecodesThePathButNeverToANulByte) {
    EXPECT_EQ(UrlParts::parse("file:///tmp/a%20b%2Fc")->pathDecoded(), "/tmp/a b/c");
    EXPECT_FALSE(UrlParts::parse("file:///tmp/a%00b")->pathDecoded());
}

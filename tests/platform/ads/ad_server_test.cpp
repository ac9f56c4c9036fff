/*
 * Pins down the text side of asking a server for an ad: building the request address, then turning
 * the body that comes back into an AdAnswer. The address an answer came from is handed to
 * parseJson or parseVast as the base, and a relative creative name in the body is resolved against
 * it. Each parser sorts a body into Ad, Empty (nothing on offer) or Bad (cannot be used). The
 * tests work on literal strings alone, so they need no server, engine or shared state.
 */
#include "platform/ads/ad_server.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(AdServer, HttpRequestsSayChildDirectedAndGAndCarryNothingElse) {
    // The caller's "MA", "0" and "0" lose to the fixed rating, the fixed child flag and the bool
    // argument. Those three pairs come first, then the caller's remaining pairs in the order
    // given, so unit precedes note. The comparison is on the whole string, so a change of order or
    // escaping fails here too.
    std::string a = AdServer::address("https://ads.example.org/v1/", "banner", "json",
                                      {{"unit", "ca-app-pub-1/2"},
                                       {"max_ad_content_rating", "MA"},
                                       {"child_directed", "0"},
                                       {"test", "0"},
                                       {"note", "a b&c"}},
                                      true);
    EXPECT_EQ(a,
              "https://ads.example.org/v1/banner.json?child_directed=1&max_ad_content_rating=G"
              "&test=1&unit=ca-app-pub-1%2F2&note=a%20b%26c");
    // With no parameters from the caller the child flag and rating are still sent, and test=0 is
    // written out, not left off.
    EXPECT_EQ(AdServer::address("http://127.0.0.1:9/", "video", "xml", {}, false),
              "http://127.0.0.1:9/video.xml?child_directed=1&max_ad_content_rating=G&test=0");
    // The shipped answers are files: no query to confuse the path.
    EXPECT_EQ(
        AdServer::address("asset://ads/kids", "interstitial", "json", {{"placement", "7"}}, true),
        "asset://ads/kids/interstitial.json");
}

TEST(AdServer, ResolvesCreativeAddressesAgainstTheAnswer) {
    struct Case {
        const char* ref;
        const char* base;
        const char* want;
    } cases[] = {
        {"banner.png", "asset://ads/general/banner.json", "asset://ads/general/banner.png"},
        {"/x/p.png", "asset://ads/general/banner.json", "asset://x/p.png"},
        {"p.png", "http://h:1/a/b.json?unit=1", "http://h:1/a/p.png"},
        {"/p.png", "https://h/a/b.json", "https://h/p.png"},
        {"//cdn/p.png", "https://h/a/b.json", "https://cdn/p.png"},
        {"https://cdn/p.png", "http://h/a.json", "https://cdn/p.png"},
        {"  p.png ", "file:///srv/ads/a.json", "file:///srv/ads/p.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(AdServer::resolve(c.ref, c.base), c.want) << c.ref;
}

TEST(AdServer, JsonAnswers) {
    const std::string base = "http://h/ads/interstitial.json";
    struct Case {
        const char* body;
        // Empty covers a blank body, an empty object and a null picture. An object with other
        // content but no picture is Bad, as are a size of 50000 x 50000 and a width that is not a
        // number; leaving the size out is fine.
        AdAnswer::Kind kind;
    } cases[] = {
        {"", AdAnswer::Kind::Empty},
        {" \n", AdAnswer::Kind::Empty},
        {"{}", AdAnswer::Kind::Empty},
        {R"({"picture": null})", AdAnswer::Kind::Empty},
        {"<html>", AdAnswer::Kind::Bad},
        {"[1]", AdAnswer::Kind::Bad},
        {R"({"click": "https://x"})", AdAnswer::Kind::Bad},
        {R"({"picture": 5})", AdAnswer::Kind::Bad},
        {R"({"picture": "p.png", "width": 50000, "height": 50000})", AdAnswer::Kind::Bad},
        {R"({"picture": "p.png", "width": "wide", "height": 1})", AdAnswer::Kind::Bad},
        {R"({"picture": "p.png"})", AdAnswer::Kind::Ad},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdServer::parseJson(c.body, base, 3).kind, c.kind) << c.body;

    AdAnswer a = AdServer::parseJson(
        R"({"picture": "p.png", "width": 640, "height": 100, "click": "https://x/y", "minSeconds": 99})",
        base, 3);
    EXPECT_EQ(a.creative, "http://h/ads/p.png");
    EXPECT_EQ(a.width, 640);
    EXPECT_EQ(a.height, 100);
    EXPECT_EQ(a.click, "https://x/y");
    EXPECT_EQ(a.minSeconds, 30);  // a close control always comes
    // Without a minSeconds in the body, the third argument is used.
    EXPECT_EQ(AdServer::parseJson(R"({"picture": "p.png"})", base, 3).minSeconds, 3);
}

TEST(AdServer, VastAnswers) {
    const std::string base = "http://h/ads/video.xml";
    // The script entry comes first so that taking the first MediaFile blindly would fail, and the
    // blanks inside the CDATA must be trimmed before the name is resolved.
    const char* good = R"(<?xml version="1.0"?>
<VAST version="3.0"><Ad id="1"><InLine><Creatives><Creative>
  <Linear skipoffset="00:00:04">
    <Duration>00:00:06.500</Duration>
    <MediaFiles>
      <MediaFile type="application/javascript">vpaid.js</MediaFile>
      <MediaFile delivery="progressive" type="video/webm" width="640" height="360"><![CDATA[ clip.webm ]]></MediaFile>
    </MediaFiles>
    <VideoClicks><ClickThrough>https://x/learn</ClickThrough></VideoClicks>
  </Linear></Creative></Creatives></InLine></Ad></VAST>)";
    AdAnswer a = AdServer::parseVast(good, base, 5);
    ASSERT_EQ(a.kind, AdAnswer::Kind::Ad) << a.error;
    EXPECT_EQ(a.creative, "http://h/ads/clip.webm");  // scripts are never taken as media
    EXPECT_DOUBLE_EQ(a.duration, 6.5);
    // The skipoffset of 00:00:04 wins over the 5 passed in.
    EXPECT_DOUBLE_EQ(a.minSeconds, 4);
    EXPECT_EQ(a.click, "https://x/learn");
    EXPECT_EQ(a.width, 640);

    struct Case {
        const char* body;
        // A VAST root without an Ad is Empty, but an Ad that yields no media is Bad. A Wrapper
        // counts as Bad too: the address it points to does not lead to an ad here.
        AdAnswer::Kind kind;
    } cases[] = {
        {"", AdAnswer::Kind::Empty},
        {R"(<VAST version="3.0"/>)", AdAnswer::Kind::Empty},
        {"not xml <", AdAnswer::Kind::Bad},
        {"<html/>", AdAnswer::Kind::Bad},
        {R"(<VAST><Ad><InLine><Creatives><Creative><Linear><MediaFiles/></Linear></Creative></Creatives></InLine></Ad></VAST>)",
         AdAnswer::Kind::Bad},
        {R"(<VAST><Ad><Wrapper><VASTAdTagURI>http://elsewhere</VASTAdTagURI></Wrapper></Ad></VAST>)",
         AdAnswer::Kind::Bad},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdServer::parseVast(c.body, base, 5).kind, c.kind) << c.body;
    // Index 4 is the row with the empty MediaFiles; a row inserted above it shifts the index.
    EXPECT_EQ(AdServer::parseVast(cases[4].body, base, 5).error, "VAST ad without media");

    // External entities are never fetched or expanded: the text stays as written.
    AdAnswer e = AdServer::parseVast(
        R"(<!DOCTYPE v [<!ENTITY x SYSTEM "file:///etc/passwd">]><VAST><Ad><InLine><Creatives><Creative><Linear><MediaFiles><MediaFile type="video/mp4">&x;</MediaFile></MediaFiles></Linear></Creative></Creatives></InLine></Ad></VAST>)",
        base, 5);
    // The unexpanded text is resolved like any relative file name, hence the base's folder in
    // front of it.
    EXPECT_EQ(e.creative, "http://h/ads/&x;");
}

// The first file the player can show is taken, not merely the first of a video type.
TEST(AdServer, VastTakesTheFirstPlayableMediaFile) {
    // Each row puts a file that must be passed over ahead of the expected one: an unsupported
    // type, streaming delivery, or a 3840 x 2160 picture where 640 x 360 is accepted. Types match
    // in any letter case, and with no type given "b.webm" is accepted while "a.bin" is not.
    struct Case {
        const char* files;
        const char* chosen;  // "" when none plays
    } cases[] = {
        {R"(<MediaFile type="video/x-flv">a.flv</MediaFile><MediaFile type="video/mp4">b.mp4</MediaFile>)",
         "b.mp4"},
        {R"(<MediaFile delivery="streaming" type="video/mp4">a.m3u8</MediaFile><MediaFile type="video/webm">b.webm</MediaFile>)",
         "b.webm"},
        {R"(<MediaFile type="video/mp4" width="3840" height="2160">a.mp4</MediaFile><MediaFile type="video/mp4" width="640" height="360">b.mp4</MediaFile>)",
         "b.mp4"},
        {R"(<MediaFile>a.bin</MediaFile><MediaFile type="VIDEO/WEBM">b.webm</MediaFile>)",
         "b.webm"},
        {R"(<MediaFile type="video/3gpp">a.3gp</MediaFile><MediaFile>b.webm</MediaFile>)",
         "b.webm"},
        {R"(<MediaFile type="video/quicktime">a.mov</MediaFile><MediaFile type="video/ogg">b.ogv</MediaFile>)",
         ""},
    };
    for (const auto& c : cases) {
        std::string body =
            std::string("<VAST><Ad><InLine><Creatives><Creative><Linear><MediaFiles>") + c.files +
            "</MediaFiles></Linear></Creative></Creatives></InLine></Ad></VAST>";
        AdAnswer a = AdServer::parseVast(body, "http://h/v.xml", 5);
        // When nothing is playable the whole answer is Bad, so the kind is checked in place of a
        // creative.
        if (c.chosen[0] == 0) {
            EXPECT_EQ(a.kind, AdAnswer::Kind::Bad) << c.files;
        } else {
            EXPECT_EQ(a.creative, std::string("http://h/") + c.chosen) << c.files;
        }
    }
}

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/loopback_server.h"
#include "platform/services/settings.h"
#include "platform/services/web.h"

using namespace platform;
using testing_support::LoopbackServer;

namespace {

const std::string kFixtures = std::string(LP_TEST_FIXTURES) + "/services";

std::string fixture(const char* name) {
    std::ifstream in(kFixtures + "/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

LoopbackServer::Reply route(const std::string& path) {
    using S = LoopbackServer;
    if (path == "/ok") return {S::response(200, "hello")};
    if (path == "/missing") return {S::response(404, "not here")};
    if (path == "/broken") return {S::response(500, "oops")};
    if (path == "/slow") return {S::response(200, "late"), 3000};
    if (path == "/truncated")
        return {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nonly part"};
    if (path == "/redirect") return {S::response(302, "", "Location: /ok\r\n")};
    if (path == "/loop") return {S::response(302, "", "Location: /loop\r\n")};
    if (path == "/to-file") return {S::response(302, "", "Location: file:///etc/hostname\r\n")};
    if (path == "/big") return {S::response(200, std::string(5000, 'b'))};
    if (path == "/picture")
        return {S::response(200, fixture("tiny.png"), "Content-Type: image/png\r\n")};
    return {S::response(404, "")};
}

class WebTest : public ::testing::Test {
  protected:
    WebTest() {
        Settings::reset();
        Web::allowFileFolder(kFixtures);
    }
    ~WebTest() override {
        Web::cancelAll();
        Settings::reset();
        Log::setTracing(false);
    }

    // Steps frames until every download is done; real sockets need real time between frames.
    bool run(const std::vector<std::shared_ptr<Download>>& downloads, int maxFrames = 5000) {
        for (int i = 0; i < maxFrames; ++i) {
            bool all = true;
            for (auto& d : downloads) all = all && d->done();
            if (all) return true;
            engine.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    Engine engine;
    LoopbackServer server{route};
};

TEST_F(WebTest, HttpOutcomes) {
    Settings::set("web.maxBodyBytes=4096");
    struct Case {
        const char* path;
        bool image;
        const char* error;  // exact, or with a leading '~' a part of the message
        const char* text;
        bool complete;  // progress reached 1
        int status;
    };
    const Case cases[] = {
        {"/ok", false, "", "hello", true, 200},
        {"/missing", false, "HTTP 404", "not here", true, 404},
        {"/broken", false, "HTTP 500", "oops", true, 500},
        {"/redirect", false, "", "hello", true, 200},
        {"/loop", false, "~redirects", "", false, 0},
        {"/to-file", false, "~file", "", false, 0},
        {"/truncated", false, "~transfer closed", "", false, 0},
        {"/big", false, "body larger than 4096 bytes", "", false, 0},
        {"/picture", true, "", nullptr, true, 200},
        {"/ok", true, "~not a PNG or JPEG", nullptr, true, 200},
    };
    std::vector<std::shared_ptr<Download>> downloads;
    for (const auto& c : cases)
        downloads.push_back(c.image ? Web::getImage(server.url(c.path))
                                    : Web::get(server.url(c.path)));
    EXPECT_FALSE(downloads[0]->done());  // nothing happens before a frame
    ASSERT_TRUE(run(downloads));

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Download& d = *downloads[i];
        SCOPED_TRACE(c.path);
        if (c.error[0] == '~') {
            EXPECT_NE(d.error().find(c.error + 1), std::string::npos) << d.error();
        } else {
            EXPECT_EQ(d.error(), c.error);
        }
        if (c.text) {
            EXPECT_EQ(d.text(), c.text);
        }
        EXPECT_EQ(d.progress() == 1.0f, c.complete) << d.progress();
        if (c.status) {
            EXPECT_EQ(d.httpStatus(), c.status);
        }
        EXPECT_EQ(d.image().has_value(), c.image && c.error[0] == 0);
    }
    EXPECT_EQ(downloads[8]->image()->w, 3);
    EXPECT_EQ(Web::activeCount(), 0);
}

TEST_F(WebTest, SlowServerTimesOut) {
    Settings::set("web.totalTimeout=0.3");
    auto d = Web::get(server.url("/slow"));  // answers after 3 s
    ASSERT_TRUE(run({d}));
    EXPECT_NE(d->error().find("timed out"), std::string::npos) << d->error();
    EXPECT_LT(d->progress(), 1.0f);
}

TEST_F(WebTest, ConnectionRefusedGivesCurlsMessage) {
    int port;
    {
        LoopbackServer closed{route};
        port = closed.port();
    }
    auto d = Web::get("http://127.0.0.1:" + std::to_string(port) + "/ok");
    ASSERT_TRUE(run({d}));
    EXPECT_NE(d->error().find("onnect"), std::string::npos) << d->error();
    EXPECT_LT(d->progress(), 1.0f);
    EXPECT_TRUE(d->bytes().empty());
}

TEST_F(WebTest, ThirtyOnePicturesDownloadInParallel) {
    // Every request waits until all 31 have arrived, so this only passes if they are in flight
    // together.
    constexpr int kCount = 31;
    std::mutex m;
    std::condition_variable cv;
    int arrived = 0;
    LoopbackServer gathered([&](const std::string&) -> LoopbackServer::Reply {
        std::unique_lock lock(m);
        ++arrived;
        cv.notify_all();
        if (!cv.wait_for(lock, std::chrono::seconds(5), [&] { return arrived >= kCount; }))
            return {LoopbackServer::response(503, "")};
        return {LoopbackServer::response(200, fixture("tiny.png"))};
    });
    std::vector<std::shared_ptr<Download>> downloads;
    for (int i = 0; i < kCount; ++i)
        downloads.push_back(Web::getImage(gathered.url("/promo/" + std::to_string(i) + ".png")));
    EXPECT_EQ(Web::activeCount(), kCount);
    ASSERT_TRUE(run(downloads, 10000));
    for (auto& d : downloads) {
        EXPECT_EQ(d->error(), "") << d->url();
        ASSERT_TRUE(d->image());
        EXPECT_EQ(d->image()->rgba.size(), 12u);
    }
}

TEST_F(WebTest, FileAndAssetAddresses) {
    Log::Capture log;
    auto present = Web::getImage("file://" + kFixtures + "/tiny.png");
    auto missing = Web::get("file://" + kFixtures + "/absent.json");
    auto asset = Web::get("asset://settings.json");
    auto outside = Web::get("file:///etc/hostname");
    auto sneaky = Web::get("file://" + kFixtures + "/../../../../../../etc/hostname");
    auto climbing = Web::get("asset://../CMakeLists.txt");
    auto other = Web::get("ftp://127.0.0.1/x");
    EXPECT_TRUE(outside->done());  // refused before any transfer starts
    ASSERT_TRUE(run({present, missing, asset, outside, sneaky, climbing, other}));

    EXPECT_EQ(present->error(), "");
    EXPECT_EQ(present->progress(), 1.0f);
    ASSERT_TRUE(present->image());
    EXPECT_EQ(present->image()->w, 3);
    EXPECT_FALSE(missing->error().empty());
    EXPECT_EQ(asset->error(), "");
    EXPECT_NE(asset->text().find("makerSite"), std::string::npos);
    EXPECT_EQ(outside->error(), "file address outside the game's folders");
    EXPECT_EQ(sneaky->error(), "file address outside the game's folders");
    EXPECT_EQ(climbing->error(), "malformed asset address");
    EXPECT_EQ(other->error(), "unsupported address");
}

TEST_F(WebTest, TraceLines) {
    Log::setTracing(true);
    Log::Capture log;
    auto ok = Web::get(server.url("/ok"));
    auto missing = Web::get(server.url("/missing"));
    std::string secret = "http://parent:hunter2@127.0.0.1:" + std::to_string(server.port()) + "/ok";
    auto withPassword = Web::get(secret);
    ASSERT_TRUE(run({ok, missing, withPassword}));
    EXPECT_TRUE(log.contains("net get " + server.url("/ok")));
    EXPECT_TRUE(log.contains("net done " + server.url("/ok") + " 1"));
    EXPECT_TRUE(log.contains("net done " + server.url("/missing") + " 1 HTTP 404"));
    for (auto& line : log.lines()) EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
}

struct Fetcher : Behaviour<Fetcher> {
    std::string url;
    std::string result;
    bool finished = false;
    void onStart() override { startRoutine(fetch()); }
    Routine fetch() {
        auto d = Web::get(url);
        co_await WaitFor<Download>{d};
        result = d->error().empty() ? d->text() : d->error();
        finished = true;
    }
};

TEST_F(WebTest, RoutinesAwaitDownloads) {
    auto& fetcher = engine.createObject("fetcher").add<Fetcher>();
    fetcher.url = server.url("/redirect");
    for (int i = 0; i < 5000 && !fetcher.finished; ++i) {
        engine.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(fetcher.finished);
    EXPECT_EQ(fetcher.result, "hello");
}

TEST_F(WebTest, CancelledDownloadsAreDoneWithAnError) {
    auto d = Web::get(server.url("/slow"));
    EXPECT_EQ(Web::activeCount(), 1);
    Web::cancelAll();
    EXPECT_TRUE(d->done());
    EXPECT_EQ(d->error(), "cancelled");
    EXPECT_EQ(Web::activeCount(), 0);
}

}  // namespace

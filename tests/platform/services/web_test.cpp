#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/fetch_process.h"
#include "platform/services/settings.h"
#include "platform/services/web.h"
#include "support/local_server.h"

using namespace platform;

namespace {

const std::string kFixtures = std::string(LP_TEST_FIXTURES) + "/services";

std::string fixture(const char* name) {
    std::ifstream in(kFixtures + "/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void reply(httplib::Response& res, int status, const std::string& body,
           const char* type = "text/plain") {
    res.status = status;
    res.set_content(body, type);
}

class WebTest : public ::testing::Test {
  protected:
    static constexpr int kGathered = 31;

    void SetUp() override {
        Settings::reset();
        Web::allowFileFolder(kFixtures);
        addRoutes(server.http);
        ASSERT_TRUE(server.start());
    }
    void TearDown() override {
        Web::cancelAll();
        server.stop();
        Settings::reset();
        Log::setTracing(false);
    }

    void addRoutes(httplib::Server& http) {
        struct Plain {
            const char* path;
            int status;
            std::string body;
        };
        const Plain plain[] = {
            {"/ok", 200, "hello"},
            {"/missing", 404, "not here"},
            {"/broken", 500, "oops"},
            {"/big", 200, std::string(5000, 'b')},
            {"/found", 302, "{\"feed\": 1}"},  // a redirect without Location, with a body
            {"/empty", 200, ""},
            {"/no-content", 204, ""},
        };
        for (const auto& p : plain)
            http.Get(p.path, [p](const httplib::Request&, httplib::Response& res) {
                reply(res, p.status, p.body);
            });
        const std::pair<const char*, const char*> redirects[] = {
            {"/redirect", "/ok"},
            {"/loop", "/loop"},
            {"/to-file", "file:///etc/hostname"},
        };
        for (const auto& [from, to] : redirects)
            http.Get(from, [to = std::string(to)](const httplib::Request&, httplib::Response& res) {
                res.set_redirect(to);
            });
        http.Get("/picture", [](const httplib::Request&, httplib::Response& res) {
            reply(res, 200, fixture("tiny.png"), "image/png");
        });
        http.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            server.pause(std::chrono::seconds(3));
            reply(res, 200, "late");
        });
        // Promises 100 bytes, sends 9, then gives up, so the connection closes mid-body.
        http.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(100, "text/plain",
                                     [](size_t, size_t, httplib::DataSink& sink) {
                                         sink.write("only part", 9);
                                         return false;
                                     });
        });
        // Every request waits until all kGathered have arrived, so they only succeed if they
        // are in flight together.
        http.Get(R"(/promo/\d+\.png)", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(gatherMutex);
            ++gathered;
            gatherWake.notify_all();
            if (!gatherWake.wait_for(lock, std::chrono::seconds(5),
                                     [this] { return gathered >= kGathered; }))
                return reply(res, 503, "");
            reply(res, 200, fixture("tiny.png"), "image/png");
        });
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
    std::mutex gatherMutex;
    std::condition_variable gatherWake;
    int gathered = 0;
    LocalServer server;  // last, so it stops before the state its handlers use goes away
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
        {"/found", false, "HTTP 302", nullptr, true, 302},
        {"/empty", false, "HTTP 200 without a body", "", true, 200},
        {"/no-content", false, "~HTTP 204", "", true, 204},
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
    EXPECT_EQ(downloads[11]->image()->w, 3);
    EXPECT_EQ(Web::activeCount(), 0);
}

TEST_F(WebTest, SlowServerTimesOut) {
    Settings::set("web.totalTimeout=0.3");
    auto d = Web::get(server.url("/slow"));  // answers after 3 s
    ASSERT_TRUE(run({d}));
    EXPECT_NE(d->error().find("timed out"), std::string::npos) << d->error();
    EXPECT_LT(d->progress(), 1.0f);
}

// Tests on virtual time may have the network take no game time: the frame after a download
// started sees it over, answered or timed out.
TEST_F(WebTest, WithHeadlessWaitsTheNextFrameSeesEveryDownloadOver) {
    Settings::set("web.headlessWaits=true");
    Settings::set("web.totalTimeout=0.3");
    auto ok = Web::get(server.url("/ok"));
    auto slow = Web::get(server.url("/slow"));  // answers after 3 s
    engine.step();
    ASSERT_TRUE(ok->done());
    EXPECT_EQ(ok->text(), "hello");
    ASSERT_TRUE(slow->done());
    EXPECT_NE(slow->error().find("timed out"), std::string::npos) << slow->error();
    EXPECT_EQ(Web::activeCount(), 0);
}

TEST_F(WebTest, ConnectionRefusedGivesCurlsMessage) {
    LocalServer closed;
    ASSERT_TRUE(closed.start());
    int port = closed.port();
    closed.stop();
    auto d = Web::get("http://127.0.0.1:" + std::to_string(port) + "/ok");
    ASSERT_TRUE(run({d}));
    EXPECT_NE(d->error().find("onnect"), std::string::npos) << d->error();
    EXPECT_LT(d->progress(), 1.0f);
    EXPECT_TRUE(d->bytes().empty());
}

TEST_F(WebTest, WithoutTheHelperWebDownloadsFailAtOnceAndFilesAreStillRead) {
    Log::Capture log;
    Web::stopHelper();
    FetchProcess::useHelperForTesting("/nonexistent/littleparrot-fetch");
    auto a = Web::get(server.url("/ok"));
    auto b = Web::getImage("asset://settings.json");
    auto c = Web::get(server.url("/ok"));
    FetchProcess::useHelperForTesting("");
    EXPECT_TRUE(a->done());
    EXPECT_EQ(a->error(), "network library unavailable");
    EXPECT_EQ(c->error(), "network library unavailable");
    EXPECT_FALSE(Web::helperRunning());
    EXPECT_LE(log.count("warning: network helper unavailable"), 1) << "said once a run";
    ASSERT_TRUE(run({b}));
    // Read without the helper, then refused as a picture.
    EXPECT_NE(b->error().find("not a PNG or JPEG"), std::string::npos) << b->error();

    auto d = Web::get(server.url("/ok"));  // the real helper again
    ASSERT_TRUE(run({d}));
    EXPECT_EQ(d->text(), "hello");
}

TEST_F(WebTest, AHelperThatDiesFailsItsDownloadsAndTheNextOneStartsAgain) {
    auto slow = Web::get(server.url("/slow"));
    Web::poll();
    ASSERT_TRUE(Web::helperRunning());
    Web::stopHelper();  // as if it had crashed
    ASSERT_TRUE(run({slow}));
    EXPECT_EQ(slow->error(), "network helper stopped");
    auto again = Web::get(server.url("/ok"));
    ASSERT_TRUE(run({again}));
    EXPECT_EQ(again->text(), "hello");
}

TEST_F(WebTest, ThirtyOnePicturesDownloadInParallel) {
    std::vector<std::shared_ptr<Download>> downloads;
    for (int i = 0; i < kGathered; ++i)
        downloads.push_back(Web::getImage(server.url("/promo/" + std::to_string(i) + ".png")));
    EXPECT_EQ(Web::activeCount(), kGathered);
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

TEST_F(WebTest, OfflineSendsNothingAndStillReadsLocalFiles) {
    std::atomic<int> hits{0};
    server.http.set_pre_routing_handler([&hits](const httplib::Request&, httplib::Response&) {
        ++hits;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    Settings::set("net.offline=true");
    // Refused before the helper is started: a missing helper changes nothing.
    Web::stopHelper();
    FetchProcess::useHelperForTesting("/nonexistent/littleparrot-fetch");
    auto plain = Web::get(server.url("/ok"));
    auto picture = Web::getImage(server.url("/picture"));
    auto secure = Web::get("HTTPS://127.0.0.1:1/x");
    FetchProcess::useHelperForTesting("");
    EXPECT_FALSE(Web::helperRunning());
    for (auto& d : {plain, picture, secure}) {
        EXPECT_TRUE(d->done());
        EXPECT_EQ(d->error(), kOfflineError);
        EXPECT_LT(d->progress(), 1.0f);
    }
    auto file = Web::getImage("file://" + kFixtures + "/tiny.png");
    auto asset = Web::get("asset://settings.json");
    ASSERT_TRUE(run({file, asset}));
    EXPECT_EQ(file->error(), "");
    EXPECT_EQ(asset->error(), "");
    EXPECT_EQ(hits.load(), 0);

    Settings::set("net.offline=false");
    auto online = Web::get(server.url("/ok"));
    ASSERT_TRUE(run({online}));
    EXPECT_EQ(online->text(), "hello");
    EXPECT_EQ(hits.load(), 1);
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

// The helper reads one request line of at most 64 KiB: a longer address would wait for its
// timeout. It is refused before anything is sent, and its log lines stay short.
TEST_F(WebTest, OverLongAddressesFailAtOnceAndLogShort) {
    Log::setTracing(true);
    Log::Capture log;
    auto d = Web::get(server.url("/ok?" + std::string(70 * 1024, 'a')));
    EXPECT_TRUE(d->done());
    EXPECT_EQ(d->error(), "address too long");
    ASSERT_FALSE(log.lines().empty());
    for (auto& line : log.lines()) EXPECT_LE(line.size(), 400u);
}

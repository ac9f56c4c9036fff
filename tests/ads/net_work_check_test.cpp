// The connectivity check: one probe per start, its answer on the bus, and nothing sent offline.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "ads/ad_manager.h"
#include "ads/net_work_check.h"
#include "app/messages.h"
#include "platform/core/bus.h"
#include "platform/core/log.h"
#include "platform/services/settings.h"
#include "platform/services/web.h"
#include "support/local_server.h"

using namespace platform;

namespace {

// Runs the connectivity check against a real HTTP server on this machine and compares three views
// of the result: the message on the bus, the ad manager's own flag and the number of requests that
// reached the server. Each call of probe builds a new engine, so one start of the check is
// measured at a time, while the server and its hit counter are shared by the probes of a test.
// Settings are reset before and after, so no probe address or offline switch leaks into another
// test.
class NetWorkCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Settings::reset();
        // Counts every request whatever its path, then returns Unhandled so that the routes below
        // still answer it.
        server.http.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
            ++hits;
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server.http.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>hello</html>", "text/html");
        });
        server.http.Get("/gone",
                        [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        ASSERT_TRUE(server.start());
    }
    void TearDown() override {
        server.stop();
        Settings::reset();
    }

    struct Answer {
        std::optional<bool> online;  // what OnNetWorkCheck carried, if it was sent
        // Kept apart from online, which holds only the last answer and would hide a repeated one.
        int sent = 0;
        bool managerHeard = false;
    };
    // One scene with the ad manager listening and the check, run for a few seconds.
    Answer probe(const std::string& address) {
        Settings::set("net.probe", address);
        Answer answer;
        Engine engine;
        auto& manager = engine.createObject("AdManager").add<ads::AdManager>();
        int tag = 0;
        Bus::addListener(app::msg::OnNetWorkCheck,
                         MessageHandler::owned(&tag, [&answer](const Message& m) {
                             answer.online = m.asBool();
                             ++answer.sent;
                         }));
        engine.createObject("NetWorkCheck").add<ads::NetWorkCheck>();
        // Until the probe has ended, the manager counts the network as down.
        engine.step();
        EXPECT_FALSE(manager.IsNetworkAvail);
        // The request runs in real time, so the loop sleeps between steps instead of only
        // advancing the engine's clock. It needs both an answer and no active request to stop
        // early, and gives up after 3000 rounds, leaving online empty if nothing came.
        for (int i = 0; i < 3000 && (Web::activeCount() > 0 || !answer.online); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine.step();
        }
        // Leaves time for a second answer, which would raise sent to 2.
        engine.advance(3);
        answer.managerHeard = manager.IsNetworkAvail;
        return answer;
    }

    // Atomic because the server's handler adds to it while the test thread reads it.
    std::atomic<int> hits{0};
    LocalServer server;
};

TEST_F(NetWorkCheckTest, AnswersOncePerStart) {
    struct Case {
        std::string address;
        bool online;
        int requests;
    };
    // Started and stopped just to get an address where nothing listens any more, so the connection
    // fails and hits stays 0.
    LocalServer closed;
    ASSERT_TRUE(closed.start());
    const std::string refused = closed.url("/ok");
    closed.stop();
    const Case cases[] = {
        {server.url("/ok"), true, 1},
        {server.url("/gone"), false, 1},
        {refused, false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        hits = 0;
        Log::Capture log;
        Answer a = probe(c.address);
        // Stops the test here when no answer came, since the next line dereferences the optional.
        ASSERT_TRUE(a.online.has_value());
        EXPECT_EQ(*a.online, c.online);
        EXPECT_EQ(a.sent, 1);
        EXPECT_EQ(a.managerHeard, c.online);
        EXPECT_EQ(log.count(c.online ? "yes net" : "no net"), 1);
        EXPECT_EQ(hits.load(), c.requests);
    }
}

TEST_F(NetWorkCheckTest, OfflineAnswersNoWithoutARequest) {
    Settings::set("net.offline=true");
    Log::Capture log;
    Answer a = probe(server.url("/ok"));
    // An empty optional does not equal false, so this also fails when no answer was sent.
    EXPECT_EQ(a.online, false);
    EXPECT_TRUE(log.contains("no net"));
    EXPECT_EQ(hits.load(), 0);
}

}  // namespace

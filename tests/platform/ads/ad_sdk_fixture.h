// The two ad SDKs' tests share this: a loopback ad server that serves what a test puts under
// each path and records every request, a headless engine made fresh per test, and the
// pictures, videos and answers the tests serve.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "../media/media_test_support.h"
#include "../services/temp_folder.h"
#include "platform/ads/ad_layer.h"
#include "platform/ads/ad_system.h"
#include "platform/ads/banner_view.h"
#include "platform/ads/ffmpeg_library.h"
#include "platform/ads/interstitial_ad.h"
#include "platform/ads/kids_banner_ad.h"
#include "platform/ads/kids_interstitial_ad.h"
#include "platform/ads/kids_video_ad.h"
#include "platform/ads/no_banner_here.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/image.h"
#include "platform/media/input.h"
#include "platform/media/input_field.h"
#include "platform/services/data_folder.h"
#include "platform/services/settings.h"
#include "platform/services/url.h"
#include "platform/services/web.h"
#include "support/local_server.h"

namespace ad_sdk_test {

using namespace platform;

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string tinyPng() {
    return readFile(std::string(LP_TEST_FIXTURES) + "/services/tiny.png");
}

// A PNG whose header declares 50000 x 50000 pixels (the rest is cut short).
inline std::string hugePng() {
    std::string png = tinyPng().substr(0, 33);
    auto put = [&](size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
    };
    put(16, 50000);
    put(20, 50000);
    return png + std::string(64, '\0');
}

inline std::string houseVideo() {
    return readFile(Assets::root() / "ads/kids/video.webm");
}

inline std::string vast(const std::string& media) {
    return "<VAST version=\"3.0\"><Ad><InLine><Creatives><Creative><Linear>"
           "<Duration>00:00:06</Duration><MediaFiles>" +
           (media.empty() ? std::string()
                          : "<MediaFile type=\"video/webm\">" + media + "</MediaFile>") +
           "</MediaFiles></Linear></Creative></Creatives></InLine></Ad></VAST>";
}

struct Reply {
    int status = 200;
    std::string body;
    std::string type = "application/json";
    int delayMs = 0;
};

// Serves whatever the test put under each path; records every request.
class AdServerFixture {
  public:
    AdServerFixture() {
        server.http.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            Reply r;
            {
                std::lock_guard lock(mutex);
                requests.push_back(req);
                auto it = replies.find(req.path);
                if (it == replies.end()) {
                    res.status = 404;
                    return;
                }
                r = it->second;
            }
            if (r.delayMs) server.pause(std::chrono::milliseconds(r.delayMs));
            res.status = r.status;
            res.set_content(r.body, r.type);
        });
    }
    void serve(const std::string& path, Reply r) {
        std::lock_guard lock(mutex);
        replies[path] = std::move(r);
    }
    int count(const std::string& path) {
        std::lock_guard lock(mutex);
        int n = 0;
        for (auto& r : requests) n += r.path == path;
        return n;
    }
    std::vector<httplib::Request> seen() {
        std::lock_guard lock(mutex);
        return requests;
    }

    LocalServer server;
    std::mutex mutex;
    std::map<std::string, Reply> replies;
    std::vector<httplib::Request> requests;
};

class AdSdkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Settings::reset();
        DataFolder::setOverride(data.path());
        ASSERT_TRUE(ads.server.start());
        fresh();
    }
    void TearDown() override {
        Web::cancelAll();
        h.reset();
        ads.server.stop();
        Settings::reset();
        DataFolder::setOverride({});
        Log::setTracing(false);
    }
    // A new engine: every class-level SDK state, throttle and queued event starts over.
    void fresh() {
        h.reset();
        h = std::make_unique<media_test::Headless>();
        Log::setTracing(true);
        Settings::set("ads.general.server", ads.server.url("/general"));
        Settings::set("ads.kids.server", ads.server.url("/kids"));
        // Each frame waits for the downloads in flight: a load takes the same frames of game
        // time on a busy machine as on an idle one.
        Settings::set("web.headlessWaits", "true");
    }
    // Frames until `done` holds, at most `frames` of them.
    bool until(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            h->engine.step();
        }
        return done();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) h->engine.step();
    }
    // On a wall clock (a video's worker runs): frames a few ms apart until `done`, at most 10 s.
    bool untilOnWallClock(const std::function<bool()>& done) {
        for (int i = 0; i < 2000; ++i) {
            if (done()) return true;
            h->engine.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    static Vec2 screenOf(const char* name) {
        return Camera::main().worldToScreen(Engine::get().find(name)->position());
    }
    void tap(const char* name) {
        Input::injectClick(screenOf(name));
        frames(2);
    }
    static bool active(const char* name) {
        SceneObject* o = Engine::get().find(name);
        return o && o->activeInHierarchy();
    }
    void servePictureAd(const std::string& network, const std::string& format,
                        const std::string& extra = "") {
        ads.serve("/" + network + "/" + format + ".json",
                  {200, R"({"picture": "p.png", "click": "https://www.example.org/learn")" + extra +
                            "}"});
        ads.serve("/" + network + "/p.png", {200, tinyPng(), "image/png"});
    }

    testing_support::TempFolder data;
    AdServerFixture ads;
    Log::Capture log;
    std::unique_ptr<media_test::Headless> h;
};

struct KidsEvents {
    std::vector<std::pair<int, KidsAdEvent>> got;
    KidsAdCallback callback() {
        return [this](int p, KidsAdEvent e) { got.emplace_back(p, e); };
    }
    int count(KidsAdEvent e) const {
        int n = 0;
        for (auto& g : got) n += g.second == e;
        return n;
    }
    bool saw(KidsAdEvent e) const { return count(e) > 0; }
};

}  // namespace ad_sdk_test

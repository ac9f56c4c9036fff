// A hostile promotion server over loopback, on the real clock as a family's game runs it: all
// 31 pictures at the 4096 x 4096 cap (made here), and a new list version at every start. Three
// starts on one data folder must keep the process's memory, the cache on disk and every frame
// within bounds far below what such a feed used to cost (4 GB, 665 MB of disk, a 17 s frame).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "platform/backend/runtime.h"
#include "platform/core/engine.h"
#include "platform/services/data_folder.h"
#include "platform/services/settings.h"
#include "platform/services/temp_folder.h"
#include "platform/services/web.h"
#include "promo/canvas_cross_promo.h"
#include "promo/promo_roles.h"
#include "scenes/scenes.h"
#include "support/hostile_promo.h"
#include "support/local_server.h"

using namespace platform;
using promo::PromoRoles;
namespace fs = std::filesystem;
using testing_support::folderMiB;
using testing_support::peakMiB;
using Clock = std::chrono::steady_clock;

namespace {

TEST(HostilePromoServer, PicturesAtTheCapAndANewVersionEveryStartStayWithinBounds) {
    const std::string picture = testing_support::capSizePng();
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak from here on is the game's

    LocalServer server;
    std::mutex mutex;
    std::string list;
    server.http.Get("/cap.png", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(picture, "image/png");
    });
    server.http.Get("/list.json", [&](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(mutex);
        res.set_content(list, "application/json");
    });
    server.http.Get("/probe", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok", "text/plain");
    });
    ASSERT_TRUE(server.start());
    auto makeList = [&](int version) {
        nlohmann::json entry;
        for (int n = 1; n <= PromoRoles::kCount; ++n) {
            entry[PromoRoles::roleKey(n)] = "Pic" + std::to_string(n);
            entry[PromoRoles::downloadKey(n)] = server.url("/cap.png");
        }
        nlohmann::json doc;
        doc["lastNetworkUpdate"] = "v" + std::to_string(version);
        doc["littleparrot"] = entry;
        std::lock_guard lock(mutex);
        list = doc.dump();
    };

    testing_support::TempFolder data;
    double longestMs = 0;
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        makeList(start);
        Settings::reset();
        Settings::set("promo.feed", server.url("/list.json"));
        Settings::set("promo.appId", "littleparrot");
        Settings::set("net.probe", server.url("/probe"));
        Settings::set("ads.enabled", "false");
        DataFolder::setOverride(data.path());
        Engine engine;
        RuntimeOptions options;
        options.headless = true;
        options.realTime = true;  // pictures decode on the workers, as with a window
        Runtime runtime(engine, options);
        scenes::registerAll(engine);
        engine.loadScene("MainMenuScene");
        auto* promo = engine.find("CrossPromo")->get<promo::CanvasCrossPromo>();
        const double period = engine.frameDuration();
        auto begin = Clock::now();
        bool opened = false;
        int after = 0;
        // Until the panel has been open a few frames and the update check is done.
        while (std::chrono::duration<double>(Clock::now() - begin).count() < 120) {
            auto before = Clock::now();
            engine.frame(period);
            longestMs =
                std::max(longestMs,
                         std::chrono::duration<double, std::milli>(Clock::now() - before).count());
            if (promo->IsReady && !opened) {
                promo->startShowing();
                opened = true;
            }
            if (opened && ++after > 10 && Web::activeCount() == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(opened);
        Web::cancelAll();
        DataFolder::setOverride({});
    }
    server.stop();
    Settings::reset();

    // Bounds with room for a slow, shared machine; the bench keeps the real figures.
    EXPECT_LT(peakMiB(), 400);
    EXPECT_LT(folderMiB(data.path()), 2);  // one version's pictures, at their drawn size
    EXPECT_LT(longestMs, 1000);
}

}  // namespace

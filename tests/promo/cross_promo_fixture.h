// The cross-promotion tests' fixture: the real main menu, headless, against a loopback server.
// Each "start" is a new engine on the same data folder, as a new run of the game is; the server
// holds a list of 31 pictures, each telling by its width which role it was asked for.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "app/messages.h"
#include "platform/backend/runtime.h"
#include "platform/core/bus.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/media/camera.h"
#include "platform/media/input.h"
#include "platform/services/data_folder.h"
#include "platform/services/image_codec.h"
#include "platform/services/preferences.h"
#include "platform/services/settings.h"
#include "platform/services/temp_folder.h"
#include "platform/services/url.h"
#include "platform/services/web.h"
#include "promo/cache_file_name.h"
#include "promo/canvas_cross_promo.h"
#include "promo/promo_roles.h"
#include "promo/promo_server.h"
#include "scenes/scenes.h"

namespace promo_test {

using namespace platform;
using promo::CanvasCrossPromo;
using promo::PromoRoles;
namespace fs = std::filesystem;

inline const std::string kFixtures = std::string(LP_TEST_FIXTURES) + "/services";

inline std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Role n's picture is (n + 1) x 2 pixels, so a slot's picture tells which role it holds.
inline std::string picture(int role) {
    DecodedImage image;
    image.w = role + 1;
    image.h = 2;
    image.rgba.assign(static_cast<size_t>(image.w) * image.h * 4, static_cast<uint8_t>(role * 8));
    auto png = ImageCodec::encodePng(image);
    return std::string(png.begin(), png.end());
}

// A PNG's pixels (empty when it does not decode): a cached file is compared by what it shows.
inline std::vector<std::uint8_t> pixels(const std::string& png) {
    auto image = ImageCodec::decode(std::vector<std::uint8_t>(png.begin(), png.end()));
    return image ? image->rgba : std::vector<std::uint8_t>{};
}

inline std::string imageName(int role) {
    return role % 2 == 1 && role >= 9 ? "App " + std::to_string(role)
                                      : "Pic" + std::to_string(role);
}

// One run of the game at the main menu.
struct Start {
    Log::Capture log;
    Engine engine;
    Runtime runtime;

    // `setup` runs on the new engine before the menu is loaded (a display to pretend).
    explicit Start(const fs::path& data, const std::function<void()>& setup = {},
                   const RuntimeOptions& options = {})
        : runtime(engine, options) {
        DataFolder::setOverride(data);
        Log::setTracing(true);
        if (setup) setup();
        scenes::registerAll(engine);
        engine.loadScene("MainMenuScene");
    }
    ~Start() { Web::cancelAll(); }

    CanvasCrossPromo& promo() { return *engine.find("CrossPromo")->get<CanvasCrossPromo>(); }
    SceneObject& object(std::string_view name) { return *engine.find(name); }

    // Frames until `done` (downloads take real time), at most `seconds` of real time.
    bool until(const std::function<bool()>& done, double seconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool ready() {
        return until([this] { return promo().IsReady; });
    }
    // A few more frames, for anything that should not happen.
    void settle(double seconds = 0.3) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            engine.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    void tap(std::string_view name) {
        Vec2 at = Camera::main().worldToScreen(object(name).position());
        Input::injectPointerDown(at);
        Input::injectPointerUp(at);
        engine.step(2);
    }
    int count(std::string_view text) const { return log.count(text); }
};

class CrossPromoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Settings::reset();
        ASSERT_TRUE(server.start());
        Settings::set("promo.feed", server.url("/list.json"));
        Settings::set("promo.appId", "littleparrot");
        // The ad feed keeps its version under the same preference key; these runs go without.
        Settings::set("ads.feed", "asset://feeds/absent.json");
        for (int n = 1; n <= PromoRoles::kCount; ++n) server.answer(path(n), {200, picture(n)});
        serveList("\"1\"");
    }
    void TearDown() override {
        server.stop();
        Settings::reset();
        DataFolder::setOverride({});
        Log::setTracing(false);
    }

    static std::string path(int role) { return "/pictures/" + std::to_string(role) + ".png"; }

    // The list with the version given as JSON text ("\"1\"" or "7").
    nlohmann::json list(const std::string& version) {
        nlohmann::json entry;
        for (int n = 1; n <= PromoRoles::kCount; ++n) {
            entry[PromoRoles::roleKey(n)] = imageName(n);
            entry[PromoRoles::downloadKey(n)] = server.url(path(n));
        }
        entry["image5LinkURLGplay"] = "appstream://org.example.featured";
        for (int k = 0; k < PromoRoles::kIcons; ++k)
            entry[PromoRoles::linkKey(PromoRoles::iconRole(k))] =
                "appstream://org.example.app" + std::to_string(k);
        nlohmann::json doc;
        doc["lastNetworkUpdate"] = nlohmann::json::parse(version);
        doc["littleparrot"] = entry;
        doc["someothergame"] = {{"image1Background", "x"}};
        return doc;
    }
    void serveList(const std::string& version) {
        server.answer("/list.json", {200, list(version).dump(), "application/json"});
    }

    std::string cached(const std::string& name) const { return fileText(data.path() / name); }
    bool hasFile(const std::string& name) const { return fs::exists(data.path() / name); }

    testing_support::TempFolder data;
    PromoServer server;
};

}  // namespace promo_test

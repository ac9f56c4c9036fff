// The cross-promotion feed, cache and panel on the real main menu, headless, against a loopback
// server. Each "start" is a new engine on the same data folder, as a new run of the game is.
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

using namespace platform;
using promo::CanvasCrossPromo;
using promo::PromoRoles;
namespace fs = std::filesystem;

namespace {

const std::string kFixtures = std::string(LP_TEST_FIXTURES) + "/services";

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Role n's picture is (n + 1) x 2 pixels, so a slot's picture tells which role it holds.
std::string picture(int role) {
    DecodedImage image;
    image.w = role + 1;
    image.h = 2;
    image.rgba.assign(static_cast<size_t>(image.w) * image.h * 4, static_cast<uint8_t>(role * 8));
    auto png = ImageCodec::encodePng(image);
    return std::string(png.begin(), png.end());
}

std::string imageName(int role) {
    return role % 2 == 1 && role >= 9 ? "App " + std::to_string(role)
                                      : "Pic" + std::to_string(role);
}

// One run of the game at the main menu.
struct Start {
    Log::Capture log;
    Engine engine;
    Runtime runtime{engine, {}};

    explicit Start(const fs::path& data) {
        DataFolder::setOverride(data);
        Log::setTracing(true);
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

TEST_F(CrossPromoTest, FirstStartDownloadsAndCachesEverythingNextStartNeedsNoNetwork) {
    // One picture arrives as JPEG: the cache holds PNG whatever came.
    server.answer(path(3), {200, fileText(kFixtures + "/tiny.jpg"), "image/jpeg"});
    {
        Start run(data.path());
        EXPECT_FALSE(run.promo().btnReady->activeSelf());
        ASSERT_TRUE(run.ready());
        run.engine.step();
        EXPECT_TRUE(run.promo().btnReady->activeSelf());
        EXPECT_EQ(run.count("promo ready"), 1);
        EXPECT_EQ(server.hits("/list.json"), 2);  // the update check and the first load
        for (int n = 1; n <= PromoRoles::kCount; ++n) EXPECT_EQ(server.hits(path(n)), 1) << n;
        EXPECT_EQ(run.count("net get " + server.url("/pictures/")), 31);
        EXPECT_EQ(run.count("net done " + server.url("/pictures/")), 31);
        EXPECT_EQ(Preferences::getString("jsonversion"), "1");
        EXPECT_EQ(run.promo().AppName[18], "App 19");
    }
    EXPECT_EQ(cached("crosspromo.json"), list("\"1\"").dump());
    for (int n = 1; n <= PromoRoles::kCount; ++n) {
        std::string name = "littleparrot_" + imageName(n) + "_v1.png";
        ASSERT_TRUE(hasFile(name)) << name;
        EXPECT_EQ(cached(name).substr(1, 3), "PNG") << name;
    }
    EXPECT_EQ(cached("littleparrot_Pic4_v1.png"), picture(4));  // re-encoded, same pixels

    server.stop();
    Settings::set("net.offline", "true");
    Start offline(data.path());
    ASSERT_TRUE(offline.ready());
    offline.engine.step(2);  // the update check goes out after the first frame
    EXPECT_EQ(offline.count("net get " + server.url("/pictures/")), 0);
    EXPECT_EQ(offline.count("net get " + server.url("/list.json")), 1);  // the check, refused
    EXPECT_EQ(Preferences::getString("jsonversion"), "1");
    EXPECT_EQ(offline.promo().UIObj[3]->naturalWidth(), 5);
}

// Every picture is asked for at once: with each answer held back, all 31 wait together.
TEST_F(CrossPromoTest, PicturesDownloadInParallel) {
    for (int n = 1; n <= PromoRoles::kCount; ++n)
        server.answer(path(n), {200, picture(n), "image/png", 1000});
    Start run(data.path());
    ASSERT_TRUE(run.ready());
    EXPECT_EQ(server.maxWaiting(), PromoRoles::kCount);
}

TEST_F(CrossPromoTest, NewVersionIsWrittenForTheNextStartWhichFetchesPicturesUnderNewNames) {
    {
        Start first(data.path());
        ASSERT_TRUE(first.ready());
    }
    serveList("7");  // a number: its text names the files
    {
        Start second(data.path());
        ASSERT_TRUE(second.ready());
        ASSERT_TRUE(second.until([] { return Preferences::getString("jsonversion") == "7"; }));
        // This run keeps the list it started with; the new one waits for the next start.
        EXPECT_EQ(second.count("net get " + server.url("/pictures/")), 0);
        EXPECT_EQ(second.promo().itemData["lastNetworkUpdate"].text(), "1");
        EXPECT_EQ(cached("crosspromo.json"), list("7").dump());
    }
    Start third(data.path());
    ASSERT_TRUE(third.ready());
    EXPECT_EQ(third.count("net get " + server.url("/pictures/")), 31);
    for (int n = 1; n <= PromoRoles::kCount; ++n) {
        EXPECT_TRUE(hasFile("littleparrot_" + imageName(n) + "_v7.png")) << n;
        EXPECT_TRUE(hasFile("littleparrot_" + imageName(n) + "_v1.png")) << n;  // kept
    }
}

TEST_F(CrossPromoTest, FirstStartWithoutNetworkWritesNothingAndTheNextOnlineStartLoadsAll) {
    Settings::set("net.offline", "true");
    {
        Start offline(data.path());
        offline.settle();
        EXPECT_FALSE(offline.promo().IsReady);
        EXPECT_FALSE(offline.promo().btnReady->activeSelf());
        EXPECT_EQ(offline.count("promo ready"), 0);
    }
    EXPECT_FALSE(hasFile("crosspromo.json"));
    EXPECT_EQ(server.hits("/list.json"), 0);
    EXPECT_EQ(Preferences::getString("jsonversion"), "");

    Settings::set("net.offline", "false");
    Start online(data.path());
    ASSERT_TRUE(online.ready());
    EXPECT_TRUE(hasFile("crosspromo.json"));
}

TEST_F(CrossPromoTest, DamagedCachedListAndPictureAreFetchedAgain) {
    {
        Start first(data.path());
        ASSERT_TRUE(first.ready());
    }
    ASSERT_TRUE(DataFolder::writeText("crosspromo.json", "{\"lastNetworkUpd"));
    ASSERT_TRUE(DataFolder::writeText("littleparrot_Pic2_v1.png", "\x89PNG\r\n\x1a\n cut"));
    Start second(data.path());
    ASSERT_TRUE(second.ready());
    EXPECT_EQ(second.count("warning: promo: the cached list does not read"), 1);
    EXPECT_EQ(second.count("warning: promo: cached picture littleparrot_Pic2_v1.png"), 1);
    EXPECT_EQ(server.hits(path(2)), 2);
    EXPECT_EQ(server.hits(path(3)), 1);
    EXPECT_EQ(cached("crosspromo.json"), list("\"1\"").dump());
    EXPECT_EQ(cached("littleparrot_Pic2_v1.png"), picture(2));
}

// A bad picture restarts the whole load, after a pause that doubles on the game's clock; the
// pictures already cached are read from the folder, not fetched again.
TEST_F(CrossPromoTest, FailingPictureRestartsTheLoadAfterADoublingPause) {
    // Late, so the other 30 are in the folder before the first restart.
    server.answer(path(12), {404, "gone", "text/plain", 1000});
    Start run(data.path());
    const std::string address = server.url(path(12));
    std::vector<double> failedAt, askedAt;
    auto watch = [&] {
        return run.until([&] {
            if (static_cast<int>(askedAt.size()) < run.count("net get " + address))
                askedAt.push_back(run.engine.time());
            if (static_cast<int>(failedAt.size()) <
                run.count("warning: HTTP 404 littleparrot " + address))
                failedAt.push_back(run.engine.time());
            return failedAt.size() >= 3;
        });
    };
    ASSERT_TRUE(watch());
    ASSERT_GE(askedAt.size(), 3u);
    EXPECT_EQ(run.count("promo: loading again in 1 s"), 1);
    EXPECT_EQ(run.count("promo: loading again in 2 s"), 1);
    EXPECT_EQ(run.count("promo: loading again in 4 s"), 1);
    const double frame = run.engine.frameDuration();
    EXPECT_NEAR(askedAt[1] - failedAt[0], 1.0, frame + 1e-6);
    EXPECT_NEAR(askedAt[2] - failedAt[1], 2.0, frame + 1e-6);
    EXPECT_DOUBLE_EQ(run.promo().restartPause(), 4.0);
    for (int n = 1; n <= PromoRoles::kCount; ++n) {
        if (n != 12) {
            EXPECT_EQ(server.hits(path(n)), 1) << n;
        }
    }
    EXPECT_EQ(server.hits("/list.json"), 2);  // restarts read the cached list
    EXPECT_FALSE(run.promo().IsReady);
    EXPECT_FALSE(run.promo().btnReady->activeSelf());
}

// Whatever a server sends that is not a whole picture counts as a failed download.
TEST_F(CrossPromoTest, BadPicturesAreFailedDownloads) {
    const std::string png = picture(20);
    // The header says 5000 x 5000: refused before anything is decoded.
    std::string huge = png;
    for (int at : {16, 20})
        huge.replace(static_cast<size_t>(at), 4, std::string("\0\0\x13\x88", 4));
    struct Case {
        const char* what;
        PromoAnswer answer;
        const char* why;  // the start of the logged reason
    };
    const Case cases[] = {
        {"cut short", {200, png.substr(0, png.size() / 2)}, "picture is cut short"},
        {"HTML said to be JPEG",
         {200, "<html><body>sorry</body></html>", "image/jpeg"},
         "not a PNG or JPEG picture"},
        {"over the byte limit", {200, png + std::string(40000, '\0')}, "body larger than"},
        {"over the pixel limit", {200, huge}, "picture too large: 5000 x 5000 pixels"},
    };
    Settings::set("web.maxBodyBytes", "32768");  // the list is far smaller
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempFolder folder;
        server.answer(path(20), c.answer);
        Start run(folder.path());
        ASSERT_TRUE(run.until([&] { return run.count("promo: loading again in 1 s") == 1; }));
        EXPECT_EQ(run.count("littleparrot " + server.url(path(20))), 1);
        EXPECT_EQ(run.count(std::string("warning: ") + c.why), 1);
        EXPECT_FALSE(fs::exists(folder.path() / "littleparrot_Pic20_v1.png"));
    }
}

TEST_F(CrossPromoTest, PanelShowsEachSlotInItsPlaceOnceItIsOpened) {
    Start run(data.path());
    ASSERT_TRUE(run.ready());
    run.engine.step();
    auto& promo = run.promo();
    EXPECT_FALSE(promo.showing);
    EXPECT_EQ(promo.Icon[5]->sprite, nullptr);  // not before it is opened

    run.tap("btnReady");
    ASSERT_TRUE(promo.showBtn);
    EXPECT_TRUE(promo.CrossPromoCanvas->activeSelf());
    EXPECT_TRUE(promo.showing);
    EXPECT_EQ(promo.Icon[5]->sprite->naturalWidth(), 19 + 1);
    EXPECT_EQ(promo.Iconbg[5]->sprite->naturalWidth(), 18 + 1);
    EXPECT_EQ(promo.IconName[5]->text, "App 19");
    EXPECT_EQ(promo.Icon[11]->sprite->naturalWidth(), 31 + 1);
    EXPECT_EQ(promo.IconName[0]->text, "App 9");
    const Image* fixed[] = {promo.Background,   promo.Header,          promo.closebtn,
                            promo.MainHeadline, promo.MainDownLoadBtn, promo.WhiteLine,
                            promo.WhiteLineText};
    for (int slot = 0; slot < 7; ++slot)
        EXPECT_EQ(fixed[slot]->sprite->naturalWidth(), slot + 2) << slot;

    // Close and open again: the same pictures, and a later texture does not reach the panel.
    auto before = promo.Icon[5]->sprite;
    run.tap("PromoClose");
    EXPECT_FALSE(promo.CrossPromoCanvas->activeSelf());
    promo.UIObj[18] = promo.UIObj[0];
    run.tap("btnReady");
    EXPECT_EQ(promo.Icon[5]->sprite, before);
}

// The links go through the scene's real parent gate: a wrong year opens nothing, a right one
// opens the link of the button touched last, once.
TEST_F(CrossPromoTest, LinksOpenOnlyAfterTheGateAnswersAndOnlyTheLastOneAskedFor) {
    Start run(data.path());
    ASSERT_TRUE(run.ready());
    run.engine.step();
    run.tap("btnReady");
    int gateAsked = 0;
    std::string key;
    Bus::addListener(app::msg::PARENTGATE, MessageHandler::owned(&run, [&](const Message& m) {
                         ++gateAsked;
                         key = m.asString();
                     }));
    auto answerYear = [&](const char* year) {
        Input::injectText(year);
        run.engine.step();
        run.tap("ParentGateOk");
        run.engine.advance(1.0);  // a wrong year shakes the gate, then it closes
    };

    run.tap("PromoLink9");
    EXPECT_EQ(gateAsked, 1);
    EXPECT_EQ(key, "CROSSPROMO");
    answerYear("2021");
    EXPECT_EQ(run.count("Year Entered Wrong"), 1);
    EXPECT_TRUE(Url::opened().empty());

    run.tap("PromoLink9");
    answerYear("1984");
    EXPECT_EQ(run.count("gate pass CROSSPROMO"), 1);
    ASSERT_EQ(Url::opened().size(), 1u);
    EXPECT_EQ(Url::opened()[0], "appstream://org.example.app0");
    EXPECT_EQ(run.count("open appstream://org.example.app0"), 1);
    Bus::send(nullptr, app::msg::OnGoToLink, 0);  // an answer nobody asked for opens nothing
    EXPECT_EQ(Url::opened().size(), 1u);

    // Two links asked for before the answer: the later one opens.
    run.promo().pressBtnLink(11);
    run.promo().pressBtnLink(5);
    EXPECT_EQ(gateAsked, 4);
    answerYear("1984");
    ASSERT_EQ(Url::opened().size(), 2u);
    EXPECT_EQ(Url::opened()[1], "appstream://org.example.featured");

    // A number the list has no link for asks nothing.
    run.promo().pressBtnLink(7);
    EXPECT_EQ(gateAsked, 4);
    Bus::removeListener(app::msg::PARENTGATE, MessageHandler::owned(&run, nullptr));
}

// File names made of hostile list values stay plain files in the data folder.
TEST_F(CrossPromoTest, HostileNamesInTheListStayInsideTheDataFolder) {
    // The data folder two levels down in a folder of its own, so "../../" would land in it.
    testing_support::TempFolder root;
    fs::path folder = root.path() / "a" / "b";
    fs::create_directories(folder);
    nlohmann::json doc = list("\"../../v\"");
    auto& entry = doc["littleparrot"];
    entry[PromoRoles::roleKey(1)] = "../../.bashrc";
    entry[PromoRoles::roleKey(2)] = "/etc/cron.d/x";
    entry[PromoRoles::roleKey(3)] = std::string("a\0b", 3);
    entry[PromoRoles::roleKey(4)] = std::string(10000, 'x');
    entry[PromoRoles::roleKey(5)] = "";
    server.answer("/list.json", {200, doc.dump(), "application/json"});
    {
        Start run(folder);
        ASSERT_TRUE(run.ready());
    }
    std::set<std::string> expected, found;
    for (int n = 1; n <= PromoRoles::kCount; ++n)
        expected.insert(promo::CacheFileName::forImage(
            "littleparrot", entry[PromoRoles::roleKey(n)].get<std::string>(), "../../v"));
    for (auto& f : fs::directory_iterator(folder)) {
        EXPECT_TRUE(f.is_regular_file()) << f.path();
        if (f.path().extension() == ".png") found.insert(f.path().filename().string());
    }
    EXPECT_EQ(found, expected);
    for (auto& f : fs::recursive_directory_iterator(root.path()))
        EXPECT_TRUE(f.path().parent_path() == folder || f.path().filename() == "a" ||
                    f.path().filename() == "b")
            << f.path();
}

// A fresh install, with no network at all: the list and pictures the game ships.
TEST(CrossPromoShipped, FreshInstallShowsTheWholePanelWithNoNetwork) {
    Settings::reset();
    Settings::set("net.offline", "true");
    testing_support::TempFolder data;
    {
        Start run(data.path());
        ASSERT_TRUE(run.ready());
        auto& promo = run.promo();
        EXPECT_EQ(promo.AppName[3], "GCompris");
        for (int k = 0; k < PromoRoles::kIcons; ++k) {
            int role = PromoRoles::iconRole(k);
            EXPECT_FALSE(promo.AppName[static_cast<size_t>(role - 1)].empty()) << role;
            auto link = promo.getItem(promo.AppID, PromoRoles::linkKey(role));
            ASSERT_TRUE(link) << role;
            EXPECT_TRUE(link->starts_with("appstream://")) << *link;
            EXPECT_TRUE(Url::allowed(*link)) << *link;
        }
        EXPECT_TRUE(Url::allowed(*promo.getItem(promo.AppID, PromoRoles::linkKey(5))));
        EXPECT_EQ(promo.getItem(promo.AppID, PromoRoles::roleKey(9)), "Potato Guy");
    }
    Settings::set("promo.enabled", "false");
    {
        Start run(data.path());
        EXPECT_EQ(run.engine.find("CrossPromo"), nullptr);
    }
    Settings::reset();
    DataFolder::setOverride({});
    Log::setTracing(false);
}

}  // namespace

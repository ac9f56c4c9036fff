// The sticker book: every sticker earned is kept in the data folder and shown in the book,
// opened from the main menu and from the sticker scene, with the newest one marked; a damaged
// or spoiled file starts a new book and never stops the game. And the sticker scene's cheer.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "app/sticker_book.h"
#include "platform/media/audio_source.h"
#include "platform/media/image.h"
#include "platform/services/json_value.h"
#include "scenes/sticker_book_panel.h"
#include "support/game_harness.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream(p) << text;
}

struct Book {
    GameHarness h{-1, "MainMenuScene"};
    Book() { h.step(2); }
    fs::path file() const { return h.dataDir / app::StickerBook::kFileName; }
    // Found also while hidden (a plain find sees only what is shown).
    scenes::StickerBookPanel& panel() {
        for (auto* o : h.engine.objects())
            if (o->name() == "StickerBook")
                if (auto* p = o->get<scenes::StickerBookPanel>()) return *p;
        throw std::runtime_error("no sticker book");
    }
    void open() { h.clickWorld(h.find("StickerBookButton")->position()); }
    // The sticker the sticker scene shows (and has just put into the book).
    std::string earn() {
        h.engine.loadScene("StickerScene");
        h.step();
        const std::string sprite = h.find("Sticker")->get<Image>()->sprite->name();
        return sprite.substr(std::string(app::StickerBook::kPictureFolder).size());
    }
    bool shownInColour(const std::string& name) {
        auto* image = h.find("Sticker-" + name)->get<Image>();
        return !image->silhouette && image->color == Color::white();
    }
};

TEST(StickerBookTest, EveryStickerEarnedIsKeptAndShownWithTheNewestMarked) {
    Book b;
    const auto all = app::StickerBook::allStickers();
    ASSERT_GE(all.size(), 10u);

    // A first start: an empty book, every place waiting.
    b.open();
    ASSERT_TRUE(b.panel().isOpen());
    EXPECT_TRUE(b.h.saw("sticker book open 0 of " + std::to_string(all.size())));
    for (auto& name : all) EXPECT_FALSE(b.shownInColour(name)) << name;
    EXPECT_FALSE(b.h.find("StickerBookNewest"));  // hidden: nothing is newest yet
    b.h.clickWorld(b.h.find("StickerBookClose")->position());
    EXPECT_FALSE(b.panel().isOpen());

    // Three series: three stickers into the book, on disk at once.
    std::map<std::string, int> earned;
    std::string last;
    for (int i = 0; i < 3; ++i) {
        last = b.earn();
        ++earned[last];
        auto doc = JsonValue::parse(readFile(b.file()));
        ASSERT_TRUE(doc) << readFile(b.file());
        EXPECT_EQ((*doc)["newest"].asString(), last);
        EXPECT_EQ((*doc)["sticker." + last].asInt(), earned[last]);
    }

    // Opened from the sticker scene: what was earned in colour, the newest on the star.
    b.open();
    ASSERT_TRUE(b.panel().isOpen());
    for (auto& name : all) EXPECT_EQ(b.shownInColour(name), earned.count(name) > 0) << name;
    auto* mark = b.h.find("StickerBookNewest");
    ASSERT_NE(mark, nullptr);
    EXPECT_NEAR(Vec3::distanceXY(mark->position(), b.h.find("Sticker-" + last)->position()), 0,
                1e-4);
    for (auto& [name, n] : earned) {
        auto* count = b.h.find("StickerCount-" + name);
        EXPECT_EQ(count != nullptr, n > 1) << name;
    }

    // Back at the main menu, the same book.
    b.h.engine.loadScene("MainMenuScene");
    b.h.step();
    b.open();
    for (auto& name : all) EXPECT_EQ(b.shownInColour(name), earned.count(name) > 0) << name;
}

TEST(StickerBookTest, ADamagedOrSpoiledBookStartsANewOneAndTheGameGoesOn) {
    struct Case {
        const char* what;
        const char* text;
        bool setAside;
    } cases[] = {
        {"not JSON", "{\"sticker.lion\": 2,", true},
        {"not an object", "[1, 2, 3]", true},
        {"spoiled values",
         R"({"sticker.lion": -4, "sticker.fox": "many", "sticker.../x": 3,
             "newest": "../../../etc/passwd"})",
         false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Book b;
        writeFile(b.file(), c.text);
        b.open();
        ASSERT_TRUE(b.panel().isOpen());
        EXPECT_TRUE(b.h.saw("sticker book open 0 of"));
        EXPECT_FALSE(b.h.find("StickerBookNewest"));
        EXPECT_EQ(
            fs::exists(b.h.dataDir / (std::string(app::StickerBook::kFileName) + ".damaged-1")),
            c.setAside);

        const std::string sticker = b.earn();
        EXPECT_EQ(b.h.engine.currentSceneName(), "StickerScene");
        EXPECT_EQ(app::StickerBook::count(sticker), 1);
        EXPECT_EQ(app::StickerBook::newest(), sticker);
        auto doc = JsonValue::parse(readFile(b.file()));
        ASSERT_TRUE(doc);
        EXPECT_EQ((*doc)["newest"].asString(), sticker);
    }
}

// A count written as text is the number it says, a number out of range is that one sticker
// not had (the rest of the book stays), and a sticker going in merges what another copy of the
// game wrote meanwhile: no count ever goes down.
TEST(StickerBookTest, ABookWrittenElsewhereLosesNoSticker) {
    Book b;
    const auto all = app::StickerBook::allStickers();
    ASSERT_GE(all.size(), 3u);
    const std::string a = all[0], c = all[1], d = all[2];
    writeFile(b.file(), "{\"sticker." + a + "\": \"3\", \"sticker." + c + "\": 1e400, \"sticker." +
                            d + "\": 2}");
    ASSERT_TRUE(app::StickerBook::add(a));
    EXPECT_EQ(app::StickerBook::count(a), 4);
    EXPECT_EQ(app::StickerBook::count(c), 0);
    EXPECT_EQ(app::StickerBook::count(d), 2);
    EXPECT_FALSE(
        fs::exists(b.h.dataDir / (std::string(app::StickerBook::kFileName) + ".damaged-1")));

    // Another copy of the game earns two more of d and writes its book.
    writeFile(b.file(), "{\"sticker." + a + "\": 4, \"sticker." + d + "\": 4}");
    ASSERT_TRUE(app::StickerBook::add(c));
    auto doc = JsonValue::parse(readFile(b.file()));
    ASSERT_TRUE(doc) << readFile(b.file());
    EXPECT_EQ((*doc)["sticker." + a].asInt(), 4);
    EXPECT_EQ((*doc)["sticker." + c].asInt(), 1);
    EXPECT_EQ((*doc)["sticker." + d].asInt(), 4);
    EXPECT_EQ((*doc)["newest"].asString(), c);
}

TEST(StickerBookTest, TheOpenBookTakesTheTouchesMeantForTheScreenBelow) {
    Book b;
    b.h.advance(2);  // the menu has dropped in
    b.open();
    ASSERT_TRUE(b.panel().isOpen());
    b.h.clickWorld(b.h.find("PlayButton")->position());
    b.h.step(3);
    EXPECT_EQ(b.h.engine.currentSceneName(), "MainMenuScene");
    EXPECT_TRUE(b.panel().isOpen());
    b.h.clickWorld(b.h.find("StickerBookClose")->position());
    b.h.clickWorld(b.h.find("PlayButton")->position());
    b.h.step(3);
    EXPECT_EQ(b.h.engine.currentSceneName(), "LevelScreenScene");
}

TEST(StickerBookTest, TheStickerSceneCheersWithAFanfareAndAVoiceOverQuieterMusic) {
    Book b;
    auto* music = b.h.find("MusicManager")->get<AudioSource>();
    const float volume = music->volume;
    b.earn();
    b.h.advance(1.0);
    EXPECT_EQ(b.h.count("audio play StickerFanfare audio/fx/fanfare"), 1);
    EXPECT_LT(music->volume, volume);
    b.h.advance(0.5);
    EXPECT_EQ(b.h.count("audio play StickerVoice audio/sticker/a-sticker-for-your-book"), 1);
    EXPECT_FALSE(b.h.saw("missing asset"));
    b.h.advance(3);
    EXPECT_FLOAT_EQ(music->volume, volume);
}

}  // namespace

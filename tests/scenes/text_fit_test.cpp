// Every label of every screen, in every shipped language, at 1024x768: it stays inside the
// card or button it sits on (or on the screen), at a readable size, and its words have an
// entry in the language's catalogue; and the font has a glyph for every letter the catalogues
// use.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "app/messages.h"
#include "app/question_activity.h"
#include "platform/media/image.h"
#include "platform/media/layout_rect.h"
#include "platform/media/resources.h"
#include "platform/media/text.h"
#include "platform/services/catalogue.h"
#include "platform/services/translation.h"
#include "scenes/fit_width.h"
#include "scenes/row_list.h"
#include "support/game_harness.h"
#include "ui/progress_page.h"

using namespace platform;

namespace {

std::vector<std::string> languageCodes() {
    std::vector<std::string> out;
    for (auto& l : Translation::languages()) out.push_back(l.code);
    return out;
}
constexpr float kSlack = 0.03f;  // world units: an outline's width

struct Box {
    float left, right, bottom, top;
    bool holds(const Box& in) const {
        return in.left >= left - kSlack && in.right <= right + kSlack &&
               in.bottom >= bottom - kSlack && in.top <= top + kSlack;
    }
};

Box worldBox(const SceneObject& o, Vec2 center, Vec2 size) {
    const Vec3 p = o.position();
    const Vec3 k = o.lossyScale();
    const float cx = p.x + center.x * k.x, cy = p.y + center.y * k.y;
    const float hx = size.x * k.x * 0.5f, hy = size.y * k.y * 0.5f;
    return {cx - hx, cx + hx, cy - hy, cy + hy};
}

// The card or button a label sits on: the smallest picture of a size, on the label's own
// branch of objects (an ancestor, or a sibling of one, as a panel holds its card and its
// labels side by side), under the label's anchor. A label under an icon is on the screen.
const SceneObject* containerOf(const SceneObject& label, Vec3 anchor) {
    const SceneObject* best = nullptr;
    float bestArea = 0;
    auto consider = [&](const SceneObject& o) {
        auto* rect = o.get<LayoutRect>();
        if (&o == &label || !o.get<Image>() || !rect) return;
        const Box b = worldBox(o, rect->localCenter(), rect->size);
        if (anchor.x < b.left || anchor.x > b.right || anchor.y < b.bottom || anchor.y > b.top)
            return;
        const float area = (b.right - b.left) * (b.top - b.bottom);
        if (!best || area < bestArea) best = &o, bestArea = area;
    };
    for (const SceneObject* o = label.parent(); o; o = o->parent()) {
        consider(*o);
        for (const SceneObject* child : o->children()) consider(*child);
    }
    return best;
}

std::vector<std::string> overflows(GameHarness& h, const std::string& where) {
    std::vector<std::string> out;
    const Box screen{-5.12f, 5.12f, -3.84f, 3.84f};
    for (SceneObject* o : h.engine.objects()) {
        auto* text = o->get<Text>();
        if (!text || text->text.empty() || !o->activeInHierarchy()) continue;
        if (auto* fit = o->get<scenes::FitWidth>()) fit->fit();
        Vec2 center, size;
        if (!text->localBounds(center, size)) continue;
        Box box = worldBox(*o, center, size);
        if (auto* rect = o->get<LayoutRect>()) {
            // A wrapping label: its lines must fit the rectangle's height too.
            Vec2 block = text->measure();
            box = worldBox(*o, rect->localCenter(), {std::min(block.x, rect->size.x), block.y});
        }
        const SceneObject* card = containerOf(*o, o->position());
        const Box room = card ? worldBox(*card, card->get<LayoutRect>()->localCenter(),
                                         card->get<LayoutRect>()->size)
                              : screen;
        const std::string what = where + " " + o->name() + " \"" + text->shown() + "\"";
        if (!room.holds(box))
            out.push_back(what + " leaves " + (card ? card->name() : std::string("the screen")));
        if (o->get<scenes::FitWidth>() && text->fontSize < scenes::FitWidth::kReadable - 1e-4f &&
            text->wrapWidth <= 0)
            out.push_back(what + " shrank below a readable size");
    }
    return out;
}

// A text a grown-up or a child reads: letters beyond a number and its unit ("50 %", "1½ s",
// "3 / 4" need no catalogue).
bool hasWords(std::string text) {
    for (size_t at; (at = text.find("½")) != std::string::npos;) text.erase(at, 2);
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, " s") == 0)
        text.resize(text.size() - 2);
    return std::any_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isalpha(c) || c >= 0x80; });
}

// Labels shown in English in another language: a text the catalogue has no entry for.
std::vector<std::string> untranslated(GameHarness& h, const std::string& where) {
    std::vector<std::string> out;
    if (Translation::current() == "en") return out;
    for (SceneObject* o : h.engine.objects()) {
        auto* text = o->get<Text>();
        if (!text || !text->translate || !o->activeInHierarchy() || !hasWords(text->text)) continue;
        if (!Translation::has(text->text))
            out.push_back(where + " " + o->name() + " \"" + text->text + "\" has no translation");
    }
    return out;
}

// Opens every panel of the grown-ups' screen that a label can be on.
void openEverything(GameHarness& h) {
    for (const char* name :
         {"SettingPanel", "CreditPanel", "DropDown", "SettingBG", "InfoBG", "RatePopup",
          "RateUsPanel", "ParentGate", "ParentGatePanel", "ParentGateWait", "StickerBook",
          "PlayTimeChoices", "CrossPromoCanvas"})
        if (auto* o = h.find(name)) o->setActive(true);
}

// The views of a screen that show in turn: the Progress screen's two pages and its question,
// every page of the grown-ups' settings. Each is walked by `check`.
void everyView(GameHarness& h, const std::function<void()>& check) {
    check();
    if (auto* page = h.component<ui::ProgressPage>("ProgressPage")) {
        page->showDetails();
        h.step();
        check();
        page->askForget();
        h.step();
        check();
    }
    if (auto* list = h.component<scenes::RowList>("SettingsRows"))
        for (int p = 1; p < list->pageCount(); ++p) {
            list->turn(+1);
            h.step();
            check();
        }
}

class TextFit : public ::testing::TestWithParam<std::string> {};

TEST_P(TextFit, EveryLabelOfEveryScreenFits) {
    const std::string lang = GetParam();
    std::vector<std::string> problems;
    const struct {
        const char* scene;
        int activity;
    } screens[] = {{app::scene::MainMenu, -1},
                   {app::scene::LevelScreen, -1},
                   {app::scene::Setting, -1},
                   {app::scene::Sticker, 1},
                   {app::scene::Game, app::kAddition},
                   {app::scene::Game, app::kCounting},
                   {app::scene::Game, app::kMissingNumbers},
                   {app::scene::Game, app::kSizes},
                   {app::scene::Game, app::kMatching},
                   {app::scene::GrownUpSettings, -1},
                   {app::scene::Progress, -1},
                   {app::scene::TimeUp, -1}};
    for (auto& s : screens) {
        GameHarness h(s.activity, s.scene);
        Translation::use(lang);
        h.advance(4);  // titles have dropped in, buttons popped up
        openEverything(h);
        h.advance(1);
        const std::string where = lang + " " + s.scene + " " + std::to_string(s.activity);
        everyView(h, [&] {
            for (auto& p : overflows(h, where)) problems.push_back(p);
            for (auto& p : untranslated(h, where)) problems.push_back(p);
        });
        // Every question an activity can ask, in the label it is asked in.
        if (auto* instruction = h.component<Text>("Instruction")) {
            std::vector<std::string> sentences = Translation::catalogue().msgids();
            if (lang == "en")
                sentences = {"How many strawberries are there?", "Which butterfly is smaller?",
                             "Match the strawberry to its shadow"};
            for (const std::string& sentence : sentences) {
                if (sentence.rfind("How many ", 0) && sentence.rfind("Which ", 0) &&
                    sentence.rfind("Match the ", 0))
                    continue;
                instruction->plural.clear();
                instruction->text = sentence;
                for (auto& p : overflows(h, where)) problems.push_back(p);
            }
        }
    }
    for (auto& p : problems) ADD_FAILURE() << p;
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFit, ::testing::ValuesIn(languageCodes()),
                         [](const auto& info) { return info.param; });

TEST(FontCoverage, TheShippedFontDrawsEveryLetterOfEveryCatalogue) {
    GameHarness h(-1, app::scene::MainMenu);
    auto font = Resources::font(Resources::kDefaultFont, 32);
    ASSERT_TRUE(font);
    for (const std::string& lang : languageCodes()) {
        Translation::use(lang);
        for (const std::string& text : Translation::catalogue().texts()) {
            // UTF-8 to code points.
            for (size_t i = 0; i < text.size();) {
                const unsigned char c = static_cast<unsigned char>(text[i]);
                const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
                Uint32 cp = n == 1 ? c : c & (0x3F >> (n - 1));
                for (int k = 1; k < n && i + k < text.size(); ++k)
                    cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
                i += n;
                if (cp == '\n') continue;
                EXPECT_TRUE(TTF_GlyphIsProvided32(font->handle(), cp))
                    << lang << ": U+" << std::hex << cp << " in \"" << text << "\"";
            }
        }
    }
    Translation::use("en");
}

}  // namespace

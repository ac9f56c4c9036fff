#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "platform/core/log.h"
#include "platform/media/text.h"
#include "platform/services/catalogue.h"
#include "platform/services/plural_rule.h"
#include "platform/services/temp_folder.h"
#include "platform/services/translation.h"

using namespace platform;

namespace {

// Every test leaves the game in English, where it starts.
class TranslationTest : public ::testing::Test {
  protected:
    ~TranslationTest() override {
        Translation::setLocaleDir({});
        Translation::use("en");
    }
};

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::filesystem::path builtCatalogue(const std::string& lang) {
    return Translation::localeDir() / lang / "LC_MESSAGES" / "littleparrot.mo";
}

TEST(PluralRuleTest, ReadsTheRulesOfManyLanguages) {
    const struct {
        const char* header;
        std::map<unsigned long, int> forms;  // count -> form
    } cases[] = {
        {"nplurals=2; plural=(n != 1);", {{0, 1}, {1, 0}, {2, 1}, {100, 1}}},
        {"nplurals=2; plural=(n > 1);", {{0, 0}, {1, 0}, {2, 1}}},
        {"nplurals=1; plural=0;", {{0, 0}, {1, 0}, {7, 0}}},
        {"nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
         {{1, 0}, {2, 1}, {4, 1}, {5, 2}, {12, 2}, {22, 1}, {25, 2}}},
        {"nplurals=3; plural=n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
         "n%100>=20) ? 1 : 2;",
         {{1, 0}, {11, 2}, {21, 0}, {3, 1}, {13, 2}}},
        {"nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : "
         "n%100>=11 ? 4 : 5;",
         {{0, 0}, {1, 1}, {2, 2}, {5, 3}, {11, 4}, {100, 5}}},
        {"nplurals=2; plural=!(n == 1);", {{1, 0}, {3, 1}}},
    };
    for (auto& c : cases) {
        PluralRule rule;
        ASSERT_TRUE(rule.parse(c.header)) << c.header;
        for (auto [n, form] : c.forms) EXPECT_EQ(rule.formFor(n), form) << c.header << " n=" << n;
    }
}

TEST(PluralRuleTest, ADamagedRuleKeepsTheEnglishOneAndAnOutOfRangeFormIsTheFirst) {
    const std::string deep =
        "nplurals=2; plural=" + std::string(5000, '(') + "n" + std::string(5000, ')') + ";";
    for (const std::string& bad : std::vector<std::string>{
             "nplurals=2; plural=(n != ;", "nplurals=0; plural=0;", "nplurals=2;",
             "plural=(n != 1);", "nplurals=2; plural=n ? ;", "nplurals=x; plural=n;", deep}) {
        PluralRule rule;
        EXPECT_FALSE(rule.parse(bad)) << bad.substr(0, 40);
        EXPECT_EQ(rule.forms(), 2);
        EXPECT_EQ(rule.formFor(1), 0);
        EXPECT_EQ(rule.formFor(2), 1);
    }
    PluralRule rule;
    ASSERT_TRUE(rule.parse("nplurals=2; plural=n;"));
    EXPECT_EQ(rule.formFor(5), 0);  // no form 5: the first one rather than past the end
    ASSERT_TRUE(rule.parse("nplurals=2; plural=n / 0 + n % 0;"));
    EXPECT_EQ(rule.formFor(5), 0);
}

TEST_F(TranslationTest, ACatalogueReadsEntriesContextsAndPluralsInEitherByteOrder) {
    testing_support::TempFolder folder;
    const auto big = folder.path() / "de-big.mo";
    const std::string command = "msgfmt --endianness=big -o '" + big.string() + "' '" +
                                std::string(LP_SOURCE_DIR) + "/po/de.po'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const auto& file : {builtCatalogue("de"), big}) {
        Catalogue de;
        ASSERT_TRUE(de.load(file)) << file;
        EXPECT_EQ(de.header("Language"), "de");
        ASSERT_NE(de.find("Let's play!"), nullptr);
        EXPECT_EQ(*de.find("Let's play!"), "Los geht's!");
        ASSERT_NE(de.find("Find one parrot.", "voice"), nullptr);
        EXPECT_EQ(*de.find("Find one parrot.", "voice"), "Finde einen Papagei.");
        EXPECT_EQ(de.find("Find one parrot."), nullptr);  // only in the voice context
        EXPECT_EQ(de.plural("Find %d parrot", "Find %d parrots", 1), "Finde %d Papagei");
        EXPECT_EQ(de.plural("Find %d parrot", "Find %d parrots", 4), "Finde %d Papageien");
        EXPECT_EQ(de.plural("%d cat", "%d cats", 4), "%d cats");  // no entry: English
        EXPECT_EQ(de.find("No such text"), nullptr);
    }
}

TEST_F(TranslationTest, ADamagedCatalogueIsRefusedWholeWithoutACrash) {
    const std::string good = readAll(builtCatalogue("fr"));
    ASSERT_GT(good.size(), 1000u);
    Catalogue c;
    ASSERT_TRUE(c.parse(good));
    for (size_t cut : {size_t(0), size_t(3), size_t(20), good.size() / 2, good.size() - 1}) {
        EXPECT_FALSE(c.parse(good.substr(0, cut))) << cut;
        EXPECT_EQ(c.size(), 0u);
    }
    std::string badMagic = good;
    badMagic[0] = 'X';
    EXPECT_FALSE(c.parse(badMagic));
    // The first original string's offset (word at 12 points at the table) made huge.
    std::string badOffset = good;
    const auto table = static_cast<unsigned char>(good[12]) | static_cast<unsigned char>(good[13])
                                                                  << 8;
    for (int i = 4; i < 8; ++i) badOffset[table + i] = '\xff';
    EXPECT_FALSE(c.parse(badOffset));
    testing_support::TempFolder folder;
    EXPECT_FALSE(c.load(folder.path() / "missing.mo"));
    EXPECT_FALSE(c.load(folder.path()));  // a folder is no catalogue
}

TEST(TranslationChoiceTest, TheEnvironmentIsReadInGettextsOrder) {
    using Env = std::map<std::string, std::string>;
    const struct {
        Env env;
        const char* language;
    } cases[] = {
        {{}, "en"},
        {{{"LANG", "de_DE.UTF-8"}}, "de"},
        {{{"LANG", "de_AT.UTF-8@euro"}}, "de"},
        {{{"LANG", "pt_BR.UTF-8"}}, "pt_BR"},
        {{{"LC_MESSAGES", "pt_PT.UTF-8"}}, "pt_BR"},  // European Portuguese reads Brazilian
        {{{"LANG", "ja_JP.UTF-8"}}, "en"},            // a language we lack
        {{{"LANG", "C.UTF-8"}}, "en"},
        {{{"LC_ALL", "es_ES.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "de_DE"}}, "es"},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "de_DE"}}, "fr"},
        {{{"LANGUAGE", "it:fr"}, {"LANG", "de_DE.UTF-8"}}, "it"},
        {{{"LANGUAGE", "ja:pt_PT:fr"}, {"LANG", "de_DE.UTF-8"}}, "pt_BR"},
        {{{"LANGUAGE", "ja"}, {"LANG", "de_DE.UTF-8"}}, "de"},
        {{{"LANGUAGE", "fr"}, {"LANG", "C.UTF-8"}}, "en"},  // LANGUAGE counts only outside C
        {{{"LANGUAGE", "fr"}}, "en"},
    };
    for (auto& c : cases) {
        auto get = [&c](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        std::string shown;
        for (auto& [k, v] : c.env) shown += k + "=" + v + " ";
        EXPECT_EQ(Translation::fromEnvironment(get), c.language) << shown;
    }
}

TEST(TranslationChoiceTest, ASettingBeatsTheSavedChoiceWhichBeatsTheEnvironment) {
    auto german = [](const char* name) -> const char* {
        return std::string(name) == "LANG" ? "de_DE.UTF-8" : nullptr;
    };
    Log::Capture log;
    EXPECT_EQ(Translation::atStart("fr", "it", german), "fr");
    EXPECT_EQ(Translation::atStart("", "it", german), "it");
    EXPECT_EQ(Translation::atStart("", "", german), "de");
    EXPECT_EQ(Translation::atStart("xx", "es", german), "es");
    EXPECT_TRUE(log.contains("warning: no language xx here"));
}

TEST_F(TranslationTest, SwitchingLanguageChangesTextsVoiceFolderAndTellsListeners) {
    int told = 0;
    Translation::changed().subscribe(HandlerKey::owned(&told), [&told] { ++told; });
    const unsigned before = Translation::generation();
    EXPECT_EQ(Translation::use("de"), "de");
    EXPECT_EQ(Translation::current(), "de");
    EXPECT_EQ(tr("Let's play!"), "Los geht's!");
    EXPECT_EQ(trc("voice", "Find three parrots."), "Finde drei Papageien.");
    EXPECT_EQ(trn("Find %d parrot", "Find %d parrots", 3), "Finde 3 Papageien");
    EXPECT_EQ(tr("No such text"), "No such text");
    EXPECT_EQ(Translation::voiceFolder(), "audio/de/");
    EXPECT_EQ(Translation::use("pt_PT.UTF-8"), "pt_BR");
    EXPECT_EQ(tr("Let's play!"), "Vamos brincar!");
    EXPECT_EQ(Translation::use("en"), "en");
    EXPECT_EQ(tr("Let's play!"), "Let's play!");
    EXPECT_EQ(Translation::voiceFolder(), "audio/");
    EXPECT_EQ(told, 3);
    EXPECT_EQ(Translation::generation(), before + 3);
    Translation::changed().unsubscribe(HandlerKey::owned(&told));
}

TEST_F(TranslationTest, ALanguageWithoutItsCatalogueFallsBackToEnglish) {
    Log::Capture log;
    EXPECT_EQ(Translation::use("ja"), "en");
    testing_support::TempFolder empty;
    Translation::setLocaleDir(empty.path());
    EXPECT_EQ(Translation::use("fr"), "en");
    EXPECT_EQ(tr("Let's play!"), "Let's play!");
    EXPECT_TRUE(log.contains("warning: cannot read the fr catalogue, speaking English"));
}

TEST_F(TranslationTest, ALabelShowsItsTextInTheChosenLanguageAndLogsEnglish) {
    Text label("Let's play!");
    Text name("Let's play!");
    name.translate = false;
    Text count;
    count.setPlural("Find %d parrot", "Find %d parrots", 1);
    Translation::use("it");
    EXPECT_EQ(label.shown(), "Giochiamo!");
    EXPECT_EQ(name.shown(), "Let's play!");
    EXPECT_EQ(count.shown(), "Trova 1 pappagallo");
    EXPECT_EQ(count.english(), "Find 1 parrot");
    count.setPlural("Find %d parrot", "Find %d parrots", 6);
    EXPECT_EQ(count.shown(), "Trova 6 pappagalli");
    EXPECT_EQ(count.english(), "Find 6 parrots");
}

}  // namespace

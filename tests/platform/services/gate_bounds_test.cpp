// The grown-up's year bounds, read in one place for the parent gate and the ads' own check:
// the settings' values when given (and sane), the gate's 1900 and 2006 when not.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/services/gate_bounds.h"
#include "platform/services/settings.h"
#include "platform/services/temp_folder.h"

using namespace platform;

namespace {

TEST(GateBoundsTest, TheSettingsGiveTheBoundsAndTheGatesOwnFillTheGaps) {
    testing_support::TempFolder folder;
    const struct {
        const char* file;
        int oldest, valid;
    } cases[] = {
        {R"({"gate": {"oldestYear": 1930, "validYear": 2001}})", 1930, 2001},
        {R"({"gate": {"validYear": 2001}})", 1900, 2001},
        {R"({"gate": {}})", 1900, 2006},
        {R"({"gate": {"oldestYear": 12, "validYear": 123456}})", 1900, 2006},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Settings::reset();
        const auto file = folder.path() / "settings.json";
        std::ofstream(file) << c.file;
        ASSERT_TRUE(Settings::load(file));
        const auto bounds = GateBounds::fromSettings();
        EXPECT_EQ(bounds.oldest, c.oldest);
        EXPECT_EQ(bounds.valid, c.valid);
    }
    Settings::reset();
}

}  // namespace

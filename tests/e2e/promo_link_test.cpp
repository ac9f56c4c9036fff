// End-to-end: the real binary, headless and offline, opens the "more games" panel from the
// list it ships, taps an app, and the parent gate decides: a child's year opens nothing, a
// parent's opens that app's page in the software centre.
#include <gtest/gtest.h>

#include "e2e/binary_run.h"

namespace {

TEST(PromoEndToEnd, ALinkOpensOnlyAfterAParentsYear) {
    BinaryFolder folder("promo");
    const auto script = folder.write("promo.txt",
                                     "2.0 tap btnReady\n"
                                     "2.5 tap PromoLink9\n"
                                     "3.0 type 2021\n"
                                     "3.2 tap ParentGateOk\n"
                                     "4.5 tap PromoLink9\n"
                                     "5.0 type 1984\n"
                                     "5.2 tap ParentGateOk\n");
    const auto run = runBinary("--headless --trace --seconds 6 --set net.offline=true --data-dir " +
                               folder.dataDir() + " --input " + script.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const int ready = run.find("promo ready");
    const int first = run.find("press PromoLink9");
    const int wrong = run.find("Year Entered Wrong");
    const int second = run.find("press PromoLink9", first + 1);
    const int pass = run.find("gate pass CROSSPROMO");
    const int open = run.find("open appstream://org.kde.ktuberling.desktop");
    ASSERT_GE(ready, 0) << run.output;
    EXPECT_LT(ready, first);
    EXPECT_LT(first, wrong);
    EXPECT_LT(wrong, second);
    EXPECT_LT(second, pass);
    EXPECT_LT(pass, open);
    EXPECT_EQ(run.count("gate pass CROSSPROMO"), 1);
    EXPECT_EQ(run.count("open "), 1);  // the one link, and nothing before the right year
}

}  // namespace

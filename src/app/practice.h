// Practise what is hard: when a grown-up has turned it on (off unless set), the questions the
// child missed at the first try in the last seven days come back three times as often as the
// others. It only chooses among the questions the activity asks anyway (its ProgressFields),
// never the question just asked, and leaves everything else of the question (the answer's
// place, the other answers) to the activity's own draws. An activity with nothing missed draws
// as it always does.
#pragma once

#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include "app/activity_descriptor.h"

namespace app {

class Practice {
  public:
    using Key = std::tuple<int, int, int>;  // activity, a, b
    static constexpr int kWeight = 3;
    static constexpr int kDays = 7;

    static bool enabled();
    static void setEnabled(bool on);

    // What was missed, with when it was last missed (Unix ms): the progress record's answer.
    static void setMissed(std::map<Key, std::int64_t> missed);
    static void noteMissed(const Key& key, std::int64_t atMs);
    static const std::map<Key, std::int64_t>& missed();

    // The numbers (a, b) of the next question of `activity` among those `fields` asks (a no
    // larger than aLimit, for lists the board fills), or none: practice is off, or nothing of
    // this activity was missed lately, and the activity draws as it always does.
    static std::optional<std::pair<int, int>> pick(int activity, const ProgressFields& fields,
                                                   int aLimit = INT_MAX);
};

}  // namespace app

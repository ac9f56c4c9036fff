/*
 * Keeps the time of the last miss for each question in memory and uses it to weight the choice of
 * the next one. The on/off choice is kept in the save store, while the misses are handed in
 * through setMissed and noteMissed.
 */
#include "app/practice.h"

#include <vector>

#include "app/question_record.h"
#include "platform/core/calendar.h"
#include "platform/core/class_state.h"
#include "platform/core/random.h"
#include "platform/services/save_store.h"

namespace app {
namespace {

constexpr const char* kEnabledKey = "practiceHard";
std::map<Practice::Key, std::int64_t> gMissed;
const bool kReset = platform::ClassState::onReset([] { gMissed.clear(); });

}  // namespace

bool Practice::enabled() {
    return platform::SaveStore::getInt(kEnabledKey, 0) != 0;
}

void Practice::setEnabled(bool on) {
    platform::SaveStore::setInt(kEnabledKey, on ? 1 : 0);
}

void Practice::setMissed(std::map<Key, std::int64_t> missed) {
    gMissed = std::move(missed);
}

void Practice::noteMissed(const Key& key, std::int64_t atMs) {
    gMissed[key] = atMs;
}

const std::map<Practice::Key, std::int64_t>& Practice::missed() {
    return gMissed;
}

// Lists every pair the activity may ask, gives recently missed ones the higher weight, drops the
// question just asked and draws from the rest.
std::optional<std::pair<int, int>> Practice::pick(int activity, const ProgressFields& fields,
                                                  int aLimit) {
    if (!enabled()) return std::nullopt;
    // The cast makes the product 64-bit; in a 32-bit int it would overflow from 25 days on.
    const std::int64_t since =
        platform::Calendar::now().unixMs - static_cast<std::int64_t>(kDays) * 86400000;
    // The question just asked is left out, so that no question comes twice in a row.
    std::optional<std::pair<int, int>> previous;
    if (const AskedQuestion* last = QuestionRecord::current();
        last && last->activity == activity && last->a)
        previous = std::pair{*last->a, last->b.value_or(0)};

    struct Candidate {
        int a, b, weight;
    };
    std::vector<Candidate> candidates;
    bool anyMissed = false;
    int total = 0;
    for (int a = fields.aFrom; a <= fields.aTo && a <= aLimit; ++a)
        for (int b = fields.bFrom; b <= fields.bTo; ++b) {
            if (!fields.asks(a, b)) continue;
            auto it = gMissed.find({activity, a, b});
            const bool hard = it != gMissed.end() && it->second >= since;
            // Noted before the previous question is removed, so a sole miss that was just asked
            // still leads to a draw here, among the others.
            anyMissed |= hard;
            candidates.push_back({a, b, hard ? kWeight : 1});
        }
    if (!anyMissed) return std::nullopt;
    // A single candidate stays even if it was just asked, so the draw is never left empty.
    if (previous && candidates.size() > 1)
        std::erase_if(candidates, [&](const Candidate& c) {
            return c.a == previous->first && c.b == previous->second;
        });
    for (auto& c : candidates) total += c.weight;
    // Weights 1, 3, 1 give a total of 5 and a draw from 0 to 4: 0 takes the first pair, 1 to 3 the
    // second, 4 the third.
    int draw = platform::Random::range(0, total - 1);
    for (auto& c : candidates) {
        if (draw < c.weight) return std::pair{c.a, c.b};
        draw -= c.weight;
    }
    return std::nullopt;
}

}  // namespace app

#include "app/play_time.h"

#include <algorithm>
#include <cmath>

#include "app/game_decider.h"
#include "app/messages.h"
#include "platform/core/calendar.h"
#include "platform/core/log.h"
#include "platform/core/long_lived.h"
#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/media/resources.h"
#include "platform/services/save_store.h"
#include "platform/services/translation.h"

namespace app {

namespace {

platform::LongLived<PlayTime> gInstance;

// Saved choices of the grown-ups: the limit, and what was changed for one day only.
constexpr const char* kMinutesKey = "playTimeMinutes";
constexpr const char* kExtraDayKey = "playTimeExtraDay";
constexpr const char* kExtraMinutesKey = "playTimeExtraMinutes";
constexpr const char* kEndedDayKey = "playTimeEndedDay";

// Bumped whenever a grown-up's choice is saved: the limit each frame looks at is kept until then
// (or until the day turns), instead of reading the saves every frame.
int gChoicesVersion = 0;

int today() {
    return static_cast<int>(platform::Calendar::now().localDay());
}

// The screens where the child plays; elsewhere a grown-up is at the controls.
bool childScreen(const std::string& scene) {
    return scene != scene::Setting && scene != scene::GrownUpSettings && scene != scene::Progress &&
           scene != scene::TimeUp;
}

}  // namespace

PlayTime* PlayTime::instance() {
    return gInstance.get();
}

int PlayTime::minutes() {
    const int m = platform::SaveStore::getInt(kMinutesKey, 0);
    return std::find(kChoices.begin(), kChoices.end(), m) != kChoices.end() ? m : 0;
}

void PlayTime::setMinutes(int m) {
    if (std::find(kChoices.begin(), kChoices.end(), m) == kChoices.end()) m = 0;
    platform::SaveStore::setInt(kMinutesKey, m);
    ++gChoicesVersion;
}

double PlayTime::usedSeconds() const {
    return playedTodaySource ? playedTodaySource() : 0;
}

std::optional<double> PlayTime::limitSeconds() const {
    const int m = minutes();
    const int day = today();
    if (m == 0 || platform::SaveStore::getInt(kEndedDayKey, -1) == day) return std::nullopt;
    int total = m;
    if (platform::SaveStore::getInt(kExtraDayKey, -1) == day)
        total += std::max(0, platform::SaveStore::getInt(kExtraMinutesKey, 0));
    return total * 60.0;
}

bool PlayTime::timeUp() const {
    const auto limit = limitSeconds();
    return limit && usedSeconds() >= *limit;
}

void PlayTime::addMinutes(int extra) {
    const int day = today();
    // More time is counted from what has been played: ten more minutes are ten minutes to
    // play, however long the calm screen stood.
    const int base = minutes();
    const int before = platform::SaveStore::getInt(kExtraDayKey, -1) == day
                           ? std::max(0, platform::SaveStore::getInt(kExtraMinutesKey, 0))
                           : 0;
    const double target = std::max((base + before) * 60.0, usedSeconds()) + extra * 60.0;
    platform::SaveStore::setInt(kExtraDayKey, day);
    platform::SaveStore::setInt(kExtraMinutesKey,
                                static_cast<int>(std::ceil((target - base * 60.0) / 60.0)));
    ++gChoicesVersion;
    warnedDay_ = -1;
    platform::Log::info("play time: " + std::to_string(extra) + " more minutes today");
}

void PlayTime::endLimitForToday() {
    platform::SaveStore::setInt(kEndedDayKey, today());
    ++gChoicesVersion;
    platform::Log::info("play time: no limit for the rest of today");
}

void PlayTime::onCreate() {
    gInstance.claim(*this);
}

std::shared_ptr<platform::AudioClip> PlayTime::line(const char* name) {
    // From the voice folder of the language chosen now ("audio/", "audio/de/"): a grown-up may
    // have changed it since the start.
    return platform::Resources::clip(platform::Translation::voiceFolder() + "playtime/" + name);
}

void PlayTime::say(const std::shared_ptr<platform::AudioClip>& clip) {
    if (auto* voice = object().get<platform::AudioSource>()) {
        voice->clip = clip;
        if (clip) voice->play();
    }
    // The parrot is the one speaking (in the game, or resting on the calm screen).
    for (const char* name : {app::object::Character, app::object::RestingParrot})
        if (auto* parrot = platform::SceneObject::find(name))
            if (auto* animator = parrot->get<platform::Animator>()) animator->play("Talk");
}

bool PlayTime::holdsNextQuestion(GameDecider& loop) {
    (void)loop;
    if (leaving_) return true;
    const auto limit = limitSeconds();
    if (!limit) return false;
    const double used = usedSeconds();
    if (used >= *limit) {
        rest();
        return true;
    }
    const int day = today();
    if (used >= *limit - kWarnSeconds && warnedDay_ != day) {
        warnedDay_ = day;
        platform::Log::info("play time: one more question");
        const auto oneMore = line("one-more-question");
        say(oneMore);
        startRoutine(resumeAfter(oneMore ? oneMore->length() + 0.3 : 0.3));
        return true;
    }
    return false;
}

platform::Routine PlayTime::resumeAfter(double seconds) {
    co_await platform::WaitSeconds{seconds};
    // The game scene may have been left meanwhile; then there is no loop to resume.
    if (auto* manager = platform::SceneObject::find(app::object::GameManager))
        if (auto* loop = manager->get<GameDecider>()) loop->decideWhichGame();
}

void PlayTime::rest() {
    if (leaving_) return;
    leaving_ = true;
    platform::Log::info("play time: used up");
    // At a later frame: this may run inside the routine of a board that the load ends.
    platform::SceneManager::loadSceneAsync(scene::TimeUp);
}

void PlayTime::sayGoodbye() {
    say(line("see-you-tomorrow"));
}

void PlayTime::onUpdate() {
    const std::string& scene = engine().currentSceneName();
    if (scene == scene::TimeUp) leaving_ = false;
    // Away from the game there is no question to finish: a used up time rests at once.
    if (leaving_ || scene == scene::Game || !childScreen(scene)) return;
    const int day = today();
    if (cachedVersion_ != gChoicesVersion || cachedDay_ != day) {
        cachedLimit_ = limitSeconds();
        cachedVersion_ = gChoicesVersion;
        cachedDay_ = day;
    }
    if (cachedLimit_ && usedSeconds() >= *cachedLimit_) rest();
}

}  // namespace app

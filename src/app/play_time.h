// The daily play time a grown-up may set on the gated settings page (off, 10, 15, 20, 30, 45
// or 60 minutes; off unless set). It counts the game time played today, as the progress record
// counts it: only while the game runs in front and is not paused, never on the grown-ups'
// screens, and a day ends at local midnight (Calendar). Between two questions it may take over
// the question loop: a minute before the end the parrot says there is time for one more
// question; once the time is used up the question being asked still finishes, the parrot says
// goodbye and the calm screen follows, which stays until a grown-up passes the gate (ten more
// minutes, or no limit for the rest of the day) or the day ends. Outside the game scene a used
// up time goes to the calm screen at once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "app/play_time_check.h"
#include "platform/core/engine.h"
#include "platform/media/audio_clip.h"

namespace app {

class PlayTime : public platform::Behaviour<PlayTime>, public PlayTimeCheck {
  public:
    static constexpr std::array<int, 7> kChoices{0, 10, 15, 20, 30, 45, 60};  // minutes, 0 off
    static constexpr double kWarnSeconds = 60;
    static constexpr int kExtraMinutes = 10;

    static PlayTime* instance();

    // The saved choice, in minutes (0: no limit).
    static int minutes();
    static void setMinutes(int minutes);

    // Game seconds played today, and the limit for today with what a grown-up added (none when
    // off or ended for today).
    double usedSeconds() const;
    // Where usedSeconds() comes from: the record of play (a folder above this one) sets it
    // as it is linked in; without one nothing has been played.
    static inline double (*playedTodaySource)() = nullptr;
    std::optional<double> limitSeconds() const;
    bool timeUp() const;

    // What a grown-up may do on the calm screen, for today only.
    void addMinutes(int extra = kExtraMinutes);
    void endLimitForToday();

    bool holdsNextQuestion(GameDecider& loop) override;
    // The goodbye, spoken by the calm screen when it opens.
    void sayGoodbye();

  protected:
    void onCreate() override;
    void onUpdate() override;

  private:
    void say(const std::shared_ptr<platform::AudioClip>& clip);
    static std::shared_ptr<platform::AudioClip> line(const char* name);
    platform::Routine resumeAfter(double seconds);
    void rest();

    std::int64_t warnedDay_ = -1;  // the day the warning was spoken
    bool leaving_ = false;         // on the way to the calm screen
    // What limitSeconds() said, for the day and the saved choices it was read for.
    std::optional<double> cachedLimit_;
    int cachedVersion_ = -1;
    int cachedDay_ = -1;
};

}  // namespace app

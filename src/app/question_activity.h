// What the question loop needs of an activity: its number and a way to pose one question.
// Every activity component implements it; the loop finds them on its own scene object. The
// rest of what the game knows about an activity is its ActivityDescriptor.
#pragma once

namespace app {

// Activity numbers, as the level screen's buttons pass them; games/activity_list.h holds the
// activities in this order.
enum ActivityNumber : int {
    kPlayAll = 0,
    kAddition = 1,
    kSubtraction = 2,
    kCounting = 3,
    kMissingNumbers = 4,
    kSizes = 5,
    kMatching = 6,
};

class QuestionActivity {
  public:
    virtual ~QuestionActivity() = default;
    virtual int activityNumber() const = 0;
    // Builds one question on the activity's board and queues its spoken prompt.
    virtual void SetupQuestion() = 0;
};

}  // namespace app

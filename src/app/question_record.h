// What the grown-ups' progress record keeps of each question, told by the activity that asks
// it: what was asked, every answer the child chose in order, whether the first one was right,
// and how long after the end of the spoken prompt the right answer came. The activities call
// asked() once per question and chose() for every judged answer; at the right answer the
// question is finished and handed to the listener (the progress record), if there is one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/calendar.h"

namespace app {

struct AskedQuestion {
    int activity = 0;      // activity number, 1 to 6
    std::string asked;     // for a grown-up: "3 + 4", "find 5", "2 3 _ 5 6", "bigger circle"
    std::string answer;    // the right answer, in the words of `choices`
    std::optional<int> a;  // the question's own numbers (see each activity): grids and practice
    std::optional<int> b;
};

struct FinishedQuestion {
    AskedQuestion question;
    std::vector<std::string> choices;  // every answer chosen, in order; the last one right
    bool firstRight = false;
    double seconds = 0;  // from the end of the prompt to the right answer, 0 when before
    platform::CalendarTime at;
};

// How the activity judged an answer: a step is neither right nor wrong (a parrot counted on
// the way to the last one).
enum class Choice { Wrong, Step, Right };

class QuestionRecord {
  public:
    using Listener = std::function<void(const FinishedQuestion&)>;

    // A question was posed now; its spoken prompt (queued just before) ends `promptSeconds`
    // from now. Replaces a question that was never finished (one an ad cut short).
    static void asked(AskedQuestion question, double promptSeconds);
    // The child chose `answer`; at the right one the question is finished. It was right at
    // the first try when no wrong answer came before.
    static void chose(std::string answer, Choice judged);
    // The question asked last, if any (for practice: the one not to ask again at once).
    static const AskedQuestion* current();

    static void setListener(Listener listener);  // an empty function removes it
};

}  // namespace app

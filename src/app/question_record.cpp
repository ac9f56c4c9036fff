/*
 * Follows one question at a time in a record shared by the whole file: asked() overwrites it,
 * chose() adds answers to it, and a Right closes it and passes a FinishedQuestion to the listener.
 * asked() must come first, since answers are ignored while no question is open.
 */
#include "app/question_record.h"

#include <utility>

#include "platform/core/class_state.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace app {
namespace {

struct Open {
    AskedQuestion question;
    std::vector<std::string> choices;
    double promptEnds = 0;
    bool open = false;
    bool missed = false;
};

Open gOpen;
QuestionRecord::Listener gListener;

const bool kReset = platform::ClassState::onReset([] {
    gOpen = {};
    gListener = nullptr;
});

double now() {
    auto* engine = platform::Engine::current();
    return engine ? engine->time() : 0;
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (auto& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

}  // namespace

void QuestionRecord::asked(AskedQuestion question, double promptSeconds) {
    gOpen = {};
    gOpen.question = std::move(question);
    gOpen.promptEnds = now() + promptSeconds;
    gOpen.open = true;
}

void QuestionRecord::chose(std::string answer, Choice judged) {
    if (!gOpen.open) return;  // after the right answer nothing more belongs to the question
    gOpen.choices.push_back(std::move(answer));
    if (judged == Choice::Wrong) gOpen.missed = true;
    // A Step is kept in the choices but neither spoils firstRight nor closes the question: Step,
    // Step, Right still counts as right at the first try.
    if (judged != Choice::Right) return;
    gOpen.open = false;
    FinishedQuestion done;
    done.question = gOpen.question;
    done.choices = gOpen.choices;
    done.firstRight = !gOpen.missed;
    // A prompt ending at 12.0 and a right answer at 15.5 give 3.5 s; an answer at 11.0 gives -1.0,
    // stored as 0.
    const double late = now() - gOpen.promptEnds;
    done.seconds = late > 0 ? late : 0;
    done.at = platform::Calendar::now();
    if (platform::Log::tracing())
        platform::Log::trace("question " + std::to_string(done.question.activity) + " asked \"" +
                             done.question.asked + "\" answers \"" + joined(done.choices) +
                             "\" first " + (done.firstRight ? "right" : "wrong"));
    if (gListener) gListener(done);
}

// A finished question stays readable here, because chose() copies it out and clears only the open
// flag.
const AskedQuestion* QuestionRecord::current() {
    return gOpen.question.asked.empty() ? nullptr : &gOpen.question;
}

void QuestionRecord::setListener(Listener listener) {
    gListener = std::move(listener);
}

}  // namespace app

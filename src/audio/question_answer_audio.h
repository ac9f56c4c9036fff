// The spoken prompt: a question is queued as up to four voice fragments and played back to back
// on one voice channel. Everything is class-level, so activities call it without a reference.
// The answer feedback cuts the prompt off (stopQuestions); the question loop allows prompts
// again before the next question (resetStopCondition).
//
// How the fragments join (keep it so: the joins are as tight as in the sentence spoken whole).
// The routine waits each fragment's length, which the game clock rounds up to the next frame
// (0-33 ms), and the mixer starts a clip on its next 1024-sample buffer: started from the
// routine, every join had a pause of its own and now and then a cut. So the first fragment,
// when it starts, lines up all the others behind it on the device (AudioSource::queue): the
// mixer starts each on the sample after the previous one's last (media/channel_chain.h),
// even when the game runs late. The routine's waits
// stay as they were and only decide whether the next fragment is still wanted: when it plays
// it, the source finds it already sounding and traces "audio play" as before; when the answer
// came first, stopQuestions drops it with the rest. Whatever stops the voice fades over 5 ms.
//
// English chains its fragments; another language has no word order to chain in, so each of its
// prompts is one whole sentence under audio/<lang>/ (prompts/how-many-apples, prompts/find-3,
// prompts/which-star-bigger, and the two prompts that are whole clips in English too). A switch
// of language while a prompt is being spoken asks it again in the new language.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/engine.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"

namespace audio {

class QuestionAnswerAudio : public platform::Behaviour<QuestionAnswerAudio> {
  public:
    // The voice channel: the audio source of the object that carries the component.
    static platform::Ref<platform::AudioSource> audioPlayer;
    static std::shared_ptr<platform::AudioClip> questionPart1;
    static std::shared_ptr<platform::AudioClip> questionPart2;
    static std::shared_ptr<platform::AudioClip> questionPart3;
    static std::shared_ptr<platform::AudioClip> questionPart4;
    static std::shared_ptr<platform::AudioClip> countingNumber;
    static bool stopQ;  // while set, no fragment after the first is started

    // Replaces the queued prompt for a question type ("addition", "subtraction", "counting",
    // "missingNumbers", "sizes", "matching"); an unknown type leaves it as it is. Plays nothing.
    static void queQuestion(const std::string& questionType,
                            const std::optional<std::string>& objectType,
                            const std::optional<std::string>& objectType2);
    // A routine that plays the queued prompt; the caller starts it on its own component.
    static platform::Routine playQuestion();
    // How long the queued prompt takes to say, its fragments back to back (seconds).
    static double queuedSeconds();
    static void stopQuestions();
    static void resetStopCondition();
    // Speaks a number at once on the voice channel, cutting off whatever it was saying.
    static void playCountNumber(const std::string& numberString);

    // The whole-sentence clip of a question in a language other than English ("prompts/...",
    // under the language's voice folder); empty for an unknown type.
    static std::string sentenceClip(const std::string& questionType, const std::string& word,
                                    const std::string& word2);

  protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

  private:
    static void playOn(const std::shared_ptr<platform::AudioClip>& clip, bool lineUpTheRest);
    static void playOn(const std::shared_ptr<platform::AudioClip>& clip);
    void askAgain();
};

}  // namespace audio

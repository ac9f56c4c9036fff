// The spoken prompt as the sound device mixes it. SDL's "disk" driver writes what the mixer
// mixes to a file at the pace of a real device, so the joins between fragments and the cuts
// can be read back sample by sample while the game runs frame by frame in real time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/question_answer_audio.h"
#include "platform/backend/frame_pacer.h"
#include "platform/core/assets.h"
#include "platform/media/audio_device.h"
#include "platform/media/audio_source.h"
#include "platform/media/media_test_support.h"
#include "platform/media/resources.h"
#include "support/wav_file.h"

using namespace platform;
using audio::QuestionAnswerAudio;
namespace fs = std::filesystem;

namespace {

constexpr int kRate = AudioDevice::kFrequency;

class Host : public Behaviour<Host> {};

// A 16-bit stereo WAV in the mixer's own format (so nothing is resampled): `frames` samples of
// `level`, with `ramp` frames rising from and falling to silence at its ends.
void writeClip(const fs::path& file, int frames, int level, int ramp = 0) {
    std::vector<std::int16_t> samples;
    for (int i = 0; i < frames; ++i) {
        int edge = std::min(i, frames - 1 - i);
        auto v = static_cast<std::int16_t>(ramp > 0 && edge < ramp ? level * edge / ramp : level);
        samples.insert(samples.end(), {v, v});
    }
    testing_support::writeWav(file, kRate, 2, samples);
}

struct DeviceScene {
    fs::path dir, output, savedRoot;
    std::optional<media_test::Headless> h;
    AudioSource* voice = nullptr;
    Host* host = nullptr;

    DeviceScene() : savedRoot(Assets::root()) {
        dir = fs::temp_directory_path() / ("lp-joins-" + std::to_string(::getpid()));
        fs::create_directories(dir / "audio/questions");
        fs::create_directories(dir / "audio/shapes");
        fs::create_directories(dir / "audio/numbers");
        output = dir / "device.raw";
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        Assets::setRoot(dir);
        Resources::clear();
    }
    ~DeviceScene() {
        h.reset();
        AudioDevice::close();
        Assets::setRoot(savedRoot);
        Resources::clear();
        fs::remove_all(dir);
    }
    // Opens the device and the voice; false when this machine's SDL has no disk driver.
    bool open() {
        h.emplace();
        if (!AudioDevice::openPlayback()) return false;
        auto& o = h->engine.createObject("QuestionAudio");
        voice = &o.add<AudioSource>();
        o.add<QuestionAnswerAudio>();
        host = &h->engine.createObject("Activity").add<Host>();
        return true;
    }
    // Frames of the game at the pace of a real screen, each advancing game time by the time
    // that really passed (as the window's loop does, a stall counted up to 0.25 s); with
    // `lateEvery`, every such frame takes 200 ms more, as a slow frame or a loop that sleeps
    // long does.
    void play(double seconds, int lateEvery = 0) {
        using clock = std::chrono::steady_clock;
        const double end = h->engine.time() + seconds;
        auto last = clock::now();
        for (int i = 1; h->engine.time() < end; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(33));
            if (lateEvery > 0 && i % lateEvery == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const auto now = clock::now();
            h->engine.frame(std::min(std::chrono::duration<double>(now - last).count(), 0.25));
            last = now;
        }
    }
    // Frames as the window's loop runs them: whole steps, asleep until the next step something
    // asked for, then the steps it slept through at once.
    void playSleeping(double seconds) {
        using clock = std::chrono::steady_clock;
        const auto start = clock::now();
        auto now = [&] { return std::chrono::duration<double>(clock::now() - start).count(); };
        FramePacer pacer(h->engine.frameDuration());
        const double end = h->engine.time() + seconds;
        while (h->engine.time() < end) {
            int steps = pacer.due(now(), false);
            for (int i = 0; i < steps; ++i) h->engine.step();
            if (steps > 0) pacer.ran(steps, h->engine.time(), h->engine.nextWake(), false, false);
            std::this_thread::sleep_until(start +
                                          std::chrono::duration_cast<clock::duration>(
                                              std::chrono::duration<double>(pacer.wakeTime())));
        }
    }
    // The left channel of what the device has written so far.
    std::vector<int> mixed() const {
        std::ifstream in(output, std::ios::binary);
        std::vector<int> out;
        std::int16_t frame[2];
        while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) out.push_back(frame[0]);
        return out;
    }
};

// Runs of equal samples: (value, length).
std::vector<std::pair<int, int>> runs(const std::vector<int>& s) {
    std::vector<std::pair<int, int>> out;
    for (int v : s)
        if (!out.empty() && out.back().first == v)
            ++out.back().second;
        else
            out.push_back({v, 1});
    return out;
}

int largestStep(const std::vector<int>& s) {
    int step = 0;
    for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
    return step;
}

// Lengths that are no whole number of frames or buffers, as real clips are; at a steady pace,
// with frames that come late and with the loop asleep (the joins are the device's business,
// not the frames').
class PromptJoinsPace : public testing::TestWithParam<int> {};

TEST_P(PromptJoinsPace, EachFragmentStartsOnTheSampleAfterThePreviousOnesLast) {
    DeviceScene s;
    const int which = 4321, star = 5077, is = 2999, bigger = 6113;
    writeClip(s.dir / "audio/questions/which.wav", which, 1000);
    writeClip(s.dir / "audio/shapes/star.wav", star, 2000);
    writeClip(s.dir / "audio/questions/is.wav", is, 3000);
    writeClip(s.dir / "audio/questions/bigger.wav", bigger, 4000);
    if (!s.open()) GTEST_SKIP() << "no disk audio driver";
    QuestionAnswerAudio::queQuestion("sizes", "star", "bigger");
    s.host->startRoutine(QuestionAnswerAudio::playQuestion());
    if (GetParam() < 0)
        s.playSleeping(0.9);
    else
        s.play(0.9, GetParam());

    // Silence, then the four fragments back to back, each whole, then silence.
    auto r = runs(s.mixed());
    ASSERT_GE(r.size(), 5u);
    if (r.front().first == 0) r.erase(r.begin());
    const std::vector<std::pair<int, int>> expected{
        {1000, which}, {2000, star}, {3000, is}, {4000, bigger}};
    ASSERT_GE(r.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(r[i], expected[i]) << "fragment " << i;
    EXPECT_EQ(r[expected.size()].first, 0);
}

// -1: the window's loop, asleep between the steps it needs.
INSTANTIATE_TEST_SUITE_P(Frames, PromptJoinsPace, testing::Values(0, 2, -1),
                         [](const testing::TestParamInfo<int>& p) {
                             return p.param == 0  ? std::string("Steady")
                                    : p.param > 0 ? "EverySecondLate"
                                                  : "LoopAsleep";
                         });

// The game paused in the middle of a prompt (its window hidden): the device falls silent
// there, the fragments lined up behind do not sound meanwhile, and on resume the prompt goes
// on from where it stood, every fragment whole and joined as before.
TEST(PromptJoinsTest, APauseStopsTheLinedUpFragmentsTooAndThePromptGoesOn) {
    DeviceScene s;
    const int which = kRate / 2, star = 5077, is = 2999, bigger = 6113;
    writeClip(s.dir / "audio/questions/which.wav", which, 1000);
    writeClip(s.dir / "audio/shapes/star.wav", star, 2000);
    writeClip(s.dir / "audio/questions/is.wav", is, 3000);
    writeClip(s.dir / "audio/questions/bigger.wav", bigger, 4000);
    if (!s.open()) GTEST_SKIP() << "no disk audio driver";
    QuestionAnswerAudio::queQuestion("sizes", "star", "bigger");
    s.host->startRoutine(QuestionAnswerAudio::playQuestion());
    s.play(0.2);
    s.h->engine.setPaused(true);
    const auto paused = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - paused < std::chrono::milliseconds(600)) {
        s.h->engine.step();  // frames go on; game time does not
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
    s.h->engine.setPaused(false);
    s.play(1.0);

    auto r = runs(s.mixed());
    if (!r.empty() && r.front().first == 0) r.erase(r.begin());
    ASSERT_GE(r.size(), 7u);
    EXPECT_EQ(r[0].first, 1000);
    EXPECT_LT(r[0].second, which) << "paused in the middle of the first fragment";
    EXPECT_EQ(r[1].first, 0);
    EXPECT_GT(r[1].second, kRate * 4 / 10) << "silent while paused";
    EXPECT_EQ(r[2], std::make_pair(1000, which - r[0].second)) << "it goes on where it stood";
    const std::vector<std::pair<int, int>> rest{{2000, star}, {3000, is}, {4000, bigger}};
    for (size_t i = 0; i < rest.size(); ++i) EXPECT_EQ(r[3 + i], rest[i]) << "fragment " << i + 1;
    EXPECT_EQ(r[6].first, 0);
}

// A stop, or a new clip on a voice that is speaking, fades out what sounds: no step in the
// output is larger than the clips' own ramps and the fade make.
TEST(PromptJoinsTest, NothingIsCutWhileItSounds) {
    DeviceScene s;
    const int ramp = kRate * 5 / 1000;
    writeClip(s.dir / "audio/numbers/3.wav", kRate / 2, 6000, ramp);
    writeClip(s.dir / "audio/numbers/4.wav", kRate / 2, 6000, ramp);
    writeClip(s.dir / "audio/questions/find.wav", kRate / 2, 6000, ramp);
    if (!s.open()) GTEST_SKIP() << "no disk audio driver";
    QuestionAnswerAudio::playCountNumber("3");
    s.play(0.2);
    QuestionAnswerAudio::playCountNumber("4");  // cuts "3" in its middle
    s.play(0.2);
    QuestionAnswerAudio::queQuestion("counting", "4", "parrots");
    QuestionAnswerAudio::resetStopCondition();
    s.host->startRoutine(QuestionAnswerAudio::playQuestion());  // cuts "4"
    s.play(0.2);
    QuestionAnswerAudio::stopQuestions();  // the answer: cuts "find"
    s.play(0.3);

    auto out = s.mixed();
    // All three clips were heard (a sound cut at its very start would prove nothing).
    int loud = 0;
    for (int v : out) loud += v >= 5900;
    EXPECT_GT(loud, kRate / 2) << "about 0.6 s of the three clips";
    // A ramp of 5 ms over 6000 moves 27 a sample; a cut would jump by thousands.
    EXPECT_LT(largestStep(out), 120);
    EXPECT_EQ(out.empty() ? 1 : out.back(), 0) << "the voice is silent at the end";
}

}  // namespace

/*
 * Starts a batch of picture decoding jobs, first on worker threads and then inline, and compares
 * each result with a direct call to the codec. A job is started, polled until done, and only then
 * asked for its image, PNG bytes or error. The choice between threads and inline is shared by the
 * process, so it is set before the jobs start and cleared at the end.
 */
#include "platform/services/image_decode_job.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/engine.h"
#include "platform/services/image_codec.h"

using namespace platform;

namespace {

std::vector<std::uint8_t> fixture(const char* name) {
    std::ifstream in(std::string(LP_TEST_FIXTURES) + "/services/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// On worker threads and inline the results are the same; a bad picture says why either way.
TEST(ImageDecodeJobTest, ThreadedAndInlineJobsGiveTheSameResults) {
    Engine engine;
    const auto png = fixture("tiny.png");
    const auto jpg = fixture("tiny.jpg");
    const std::vector<std::uint8_t> junk{'<', 'h', 't', 'm', 'l', '>'};
    for (bool threaded : {true, false}) {
        SCOPED_TRACE(threaded ? "threaded" : "inline");
        ImageDecodeJob::setThreaded(threaded);
        std::vector<std::shared_ptr<ImageDecodeJob>> jobs;
        // Alternates the formats: even jobs get the PNG, odd ones the JPEG. These jobs must also
        // hand back PNG bytes, which are read below.
        for (int i = 0; i < 20; ++i) jobs.push_back(ImageDecodeJob::start(i % 2 ? jpg : png, true));
        auto bad = ImageDecodeJob::start(junk);
        if (!threaded) {
            EXPECT_TRUE(bad->done());  // inline: done on return
        }
        // The deadline turns a job that never finishes into a failed assertion instead of a hung
        // test run.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        auto allDone = [&] {
            for (auto& j : jobs)
                if (!j->done()) return false;
            return bad->done();
        };
        while (!allDone() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(allDone());
        for (int i = 0; i < 20; ++i) {
            auto& job = *jobs[static_cast<size_t>(i)];
            ASSERT_TRUE(job.image());
            auto direct = ImageCodec::decode(i % 2 ? jpg : png);
            EXPECT_EQ(job.image()->w, direct->w);
            EXPECT_EQ(job.image()->h, direct->h);
            EXPECT_EQ(job.image()->rgba, direct->rgba);
            // The job's PNG bytes are lossless, so they must decode to the very pixels the job
            // holds, even when the source was a JPEG.
            EXPECT_EQ(ImageCodec::decode(job.png())->rgba, job.image()->rgba);
        }
        EXPECT_FALSE(bad->image());
        EXPECT_EQ(bad->error(), "not a PNG or JPEG picture");
        EXPECT_TRUE(bad->png().empty());
    }
    // Clears the forced choice so that later tests are not tied to inline decoding.
    ImageDecodeJob::setThreaded(std::nullopt);
}

}  // namespace

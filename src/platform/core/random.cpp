/*
 * Supplies the shared random draws and a local-time tick count whose source can be replaced. All
 * draws advance one generator, so the same seed and the same order of calls repeat the same
 * results.
 */
#include "platform/core/random.h"

#include <chrono>
#include <ctime>
#include <random>
#include <utility>

namespace platform {
namespace {
std::mt19937& generator() {
    // The fixed seed makes runs draw alike until seed() is called.
    static std::mt19937 g(12345u);
    return g;
}
std::int64_t (*gTickSource)() = nullptr;

// Ticks between 0001-01-01 and 1970-01-01.
constexpr std::int64_t kEpochTicks = 621355968000000000LL;

std::int64_t systemTicks() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::int64_t ticks = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // The zone offset is in seconds, at 10,000,000 ticks each: one hour east of UTC adds
    // 36,000,000,000.
    return kEpochTicks + ticks + static_cast<std::int64_t>(local.tm_gmtoff) * 10'000'000LL;
}
}  // namespace

void Random::seed(std::uint32_t s) {
    generator().seed(s);
}

int Random::range(int a, int b) {
    // uniform_int_distribution requires its lower bound first.
    if (a > b) std::swap(a, b);
    return std::uniform_int_distribution<int>(a, b)(generator());
}

float Random::value() {
    return std::uniform_real_distribution<float>(0.f, 1.f)(generator());
}

float Random::range(float a, float b) {
    return a + (b - a) * value();
}

std::int64_t Clock::ticks() {
    return gTickSource ? gTickSource() : systemTicks();
}
void Clock::setSource(std::int64_t (*source)()) {
    gTickSource = source;
}

}  // namespace platform

/*
 * Turns messages from any thread into single printable lines. The level functions all end in
 * write(), which replaces control characters and then, under one mutex, adds the time stamp,
 * stores the line in the current capture and prints it to stderr. Captures form a chain through
 * previous_, so they must be destroyed in the reverse order of their creation.
 */
#include "platform/core/log.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace platform {
namespace {
std::atomic<bool> gTracing{false};
// Guards the capture, the clock and the writing itself.
std::mutex& lineLock() {
    // Built on first use, so code that logs during static initialisation finds a ready mutex.
    static std::mutex m;
    return m;
}
Log::Capture* gCapture = nullptr;
std::function<double()> gClock;
std::thread::id gClockThread;
}  // namespace

std::string Log::printable(std::string_view text, std::size_t maxBytes) {
    std::string out;
    // The dots count towards the limit: with maxBytes 10, a 12-byte text keeps 7 bytes plus "...".
    // A limit of 3 or less leaves only the dots.
    std::size_t keep = text.size() > maxBytes ? (maxBytes > 3 ? maxBytes - 3 : 0) : text.size();
    out.reserve(keep + 3);
    // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and turn into '?'.
    for (unsigned char c : text.substr(0, keep))
        out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    if (keep < text.size()) out += "...";
    return out;
}

void Log::write(std::string line) {
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    std::lock_guard lock(lineLock());
    if (gClock && std::this_thread::get_id() == gClockThread) {
        char stamp[32];
        // The clock runs with the line lock held, so it must not log: the mutex is not recursive.
        std::snprintf(stamp, sizeof stamp, "[%.3f] ", gClock());
        line.insert(0, stamp);
    }
    if (gCapture) {
        gCapture->lines_.push_back(line);
        if (!gCapture->echo_) return;
    }
    // Added after the control characters were replaced, or this newline would become '?' too.
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void Log::info(std::string_view line) {
    write(std::string(line));
}
void Log::warning(std::string_view line) {
    write("warning: " + std::string(line));
}
void Log::error(std::string_view line) {
    write("error: " + std::string(line));
}
void Log::trace(std::string_view line) {
    if (gTracing) write(std::string(line));
}
bool Log::tracing() {
    return gTracing;
}
void Log::setTracing(bool on) {
    gTracing = on;
}
void Log::setTimestamps(std::function<double()> clock) {
    std::lock_guard lock(lineLock());
    gClock = std::move(clock);
    // The calling thread becomes the only one whose lines are stamped, so call this from the
    // thread that owns the clock.
    gClockThread = std::this_thread::get_id();
}

Log::Capture::Capture(bool echo) : echo_(echo) {
    std::lock_guard lock(lineLock());
    previous_ = gCapture;
    gCapture = this;
}
Log::Capture::~Capture() {
    std::lock_guard lock(lineLock());
    gCapture = previous_;
}

std::vector<std::string> Log::Capture::lines() const {
    std::lock_guard lock(lineLock());
    return lines_;
}

void Log::Capture::clear() {
    std::lock_guard lock(lineLock());
    lines_.clear();
}

bool Log::Capture::contains(std::string_view text) const {
    return count(text) > 0;
}
int Log::Capture::count(std::string_view text) const {
    std::lock_guard lock(lineLock());
    int n = 0;
    for (auto& l : lines_)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace platform

// The engine log: plain text lines on stderr, capturable in tests.
// Trace lines (scene loads, messages, audio, network) are written only with tracing on,
// in a fixed form that scripts can grep: "scene load MainMenuScene", "msg QUESTIONOVER float 1".
// Any thread may write: workers (picture decoding, the raster cache, the progress writer) log
// too, and each line is written whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Log {
  public:
    static void info(std::string_view line);
    static void warning(std::string_view line);  // written as "warning: <line>"
    static void error(std::string_view line);    // written as "error: <line>"
    static void trace(std::string_view line);    // only when tracing is on
    static bool tracing();
    static void setTracing(bool on);
    // Prefix every line with the game time, e.g. "[12.367] ". Off by default. The clock is
    // read only on the thread that set it (the game time belongs to the frame); lines from
    // other threads go without a stamp.
    static void setTimestamps(std::function<double()> clock);

    // Text from outside (addresses, servers' and libraries' messages) as one printable line:
    // control characters become '?', and text past maxBytes is cut with "...". Every line
    // written goes through this too, so nothing can forge a line of its own.
    static constexpr std::size_t kMaxAddress = 256;  // addresses in the log are cut to this
    static std::string printable(std::string_view text, std::size_t maxBytes = SIZE_MAX);

    // Collects every line written while it lives (and still echoes them when echo is set),
    // from every thread.
    class Capture {
      public:
        explicit Capture(bool echo = false);
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        // A copy: a worker may add a line while the test reads.
        std::vector<std::string> lines() const;
        bool contains(std::string_view text) const;
        int count(std::string_view text) const;
        void clear();

      private:
        friend class Log;
        std::vector<std::string> lines_;
        bool echo_;
        Capture* previous_ = nullptr;
    };

  private:
    static void write(std::string line);
};

}  // namespace platform

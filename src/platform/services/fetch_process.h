// The game's end of its fetch helper, littleparrot-fetch (src/fetch): the process is started
// at the first web download, requests are written and answers read without ever blocking a
// frame, and it is stopped again when the web layer has nothing left for it. Where the helper
// is: beside the game's binary, then where an install puts it (found from the binary, like the
// assets), then in the build that made this binary.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class FetchProcess {
  public:
    struct Record {
        std::uint32_t id;
        char kind;  // fetch::kProgress, kBody, kDone
        std::string data;
    };

    FetchProcess() = default;
    ~FetchProcess() { stop(); }
    FetchProcess(const FetchProcess&) = delete;
    FetchProcess& operator=(const FetchProcess&) = delete;

    // Starts the helper unless it runs; false, and why, when it cannot be started.
    bool start(std::string* error);
    bool running() const { return pid_ > 0; }
    // Queues one request line (fetch_protocol.h); it is written by the next pump().
    void send(std::string_view line);
    // Writes what is queued and reads what has arrived, without waiting: the complete records
    // are appended to `out`. False when the helper has gone (or spoke nonsense, and was
    // stopped): whatever it was fetching is lost.
    bool pump(std::vector<Record>& out);
    // Lines queued and not yet written.
    bool sending() const { return !outgoing_.empty(); }
    // Ends the helper now (it holds nothing worth waiting for when this is called).
    void stop();

    static std::filesystem::path helperPath();
    // Tests: use this program instead ("" for the usual one).
    static void useHelperForTesting(std::filesystem::path path);

  private:
    pid_t pid_ = -1;
    int fd_ = -1;  // a socket: writes to a helper that died fail instead of raising SIGPIPE
    std::string outgoing_, incoming_;
};

}  // namespace platform

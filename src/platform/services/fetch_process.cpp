/*
 * Runs the helper as a child process, joined to the game by a socket pair whose far end is both
 * the child's stdin and stdout. start() spawns it, send() only appends to outgoing_, and pump()
 * does the traffic: it writes what the socket takes, collects what has arrived in incoming_ and
 * cuts complete records out of it. When the connection breaks or a header makes no sense, pump()
 * calls stop(), which kills and reaps the child and empties both buffers, so a later start()
 * begins afresh.
 */
#include "platform/services/fetch_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/services/app_info.h"
#include "platform/services/fetch_protocol.h"

extern char** environ;

// Where an install puts the helper, relative to the installed game binary (set by the build).
#ifndef LP_INSTALLED_FETCH_HELPER
#define LP_INSTALLED_FETCH_HELPER "../libexec/littleparrot/littleparrot-fetch"
#endif

namespace platform {
namespace fs = std::filesystem;
namespace {

constexpr const char* kHelperName = "littleparrot-fetch";

fs::path& testingPath() {
    static fs::path p;
    return p;
}

// access alone would also accept a directory, whose execute bit means it can be searched.
bool executable(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec) && access(p.c_str(), X_OK) == 0;
}

}  // namespace

fs::path FetchProcess::helperPath() {
    if (!testingPath().empty()) return testingPath();
    fs::path dir = Assets::programDir();
    // With the program in /usr/bin and the default install path, the second candidate becomes
    // /usr/libexec/littleparrot/littleparrot-fetch. If neither can be run, the path returned below
    // is not checked; a bad one shows up as the spawn error in start().
    for (const fs::path& candidate :
         {dir / kHelperName, (dir / LP_INSTALLED_FETCH_HELPER).lexically_normal()})
        if (executable(candidate)) return candidate;
#ifdef LP_BUILD_FETCH_HELPER
    return LP_BUILD_FETCH_HELPER;
#else
    return dir / kHelperName;
#endif
}

void FetchProcess::useHelperForTesting(fs::path path) {
    testingPath() = std::move(path);
}

bool FetchProcess::start(std::string* error) {
    if (running()) return true;
    int fds[2];
    // Close-on-exec covers both ends, so the helper does not inherit the game's end. The dup2
    // copies made below do not carry the flag and stay open in the child.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        *error = std::string("no socket for the fetch helper: ") + std::strerror(errno);
        return false;
    }
    // argv points into these three strings, so they must live until posix_spawn returns.
    std::string program = helperPath().string();
    std::string agent = "LittleParrot/" + AppInfo::version();
    std::string parent = std::to_string(getpid());
    char* argv[] = {program.data(), const_cast<char*>("--agent"),
                    agent.data(),   const_cast<char*>("--parent"),
                    parent.data(),  nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    pid_t pid = -1;
    // posix_spawn returns the error number instead of setting errno.
    int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The game must drop its copy of the child's end, or recv would never report the end of the
    // stream when the helper dies.
    close(fds[1]);
    if (failed != 0) {
        close(fds[0]);
        *error = "network helper unavailable (" + program + ": " + std::strerror(failed) + ")";
        return false;
    }
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    Log::info("fetch helper " + program);
    pid_ = pid;
    fd_ = fds[0];
    outgoing_.clear();
    incoming_.clear();
    return true;
}

void FetchProcess::send(std::string_view line) {
    outgoing_ += line;
    outgoing_ += '\n';
}

bool FetchProcess::pump(std::vector<Record>& out) {
    if (!running()) return false;
    while (!outgoing_.empty()) {
        ssize_t n = ::send(fd_, outgoing_.data(), outgoing_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            // The socket may take only part of the queue; the rest stays at the front for the next
            // round.
            outgoing_.erase(0, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            stop();
            return false;
        }
    }
    // A frame takes at most a few MiB; the rest waits in the socket for the next one.
    char buf[64 * 1024];
    // 64 reads of at most 64 KiB cap one call at 4 MiB.
    for (int reads = 0; reads < 64; ++reads) {
        ssize_t n = recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            incoming_.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        stop();  // closed: the helper ended or crashed
        return false;
    }
    std::size_t at = 0;
    // With 30 bytes buffered and a header giving length 16, the record takes 9 + 16 = 25 bytes;
    // the 5 left over are too few for a header and wait for the next call.
    while (incoming_.size() - at >= fetch::kHeaderBytes) {
        fetch::RecordHeader h = fetch::readHeader(incoming_.data() + at);
        bool known = h.kind == fetch::kProgress || h.kind == fetch::kBody || h.kind == fetch::kDone;
        // The stream has no marks to find the next record by, so after one bad header nothing
        // behind it can be read.
        if (!known || h.length > fetch::kMaxRecord) {
            stop();
            return false;
        }
        if (incoming_.size() - at - fetch::kHeaderBytes < h.length) break;
        out.push_back({h.id, h.kind, incoming_.substr(at + fetch::kHeaderBytes, h.length)});
        at += fetch::kHeaderBytes + h.length;
    }
    // Erased once for all records, so the tail is moved only one time.
    incoming_.erase(0, at);
    return true;
}

void FetchProcess::stop() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        // Without the wait the dead child would remain as a zombie. SIGKILL cannot be caught, so
        // the wait does not hang on the helper's cooperation.
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
    outgoing_.clear();
    incoming_.clear();
}

}  // namespace platform

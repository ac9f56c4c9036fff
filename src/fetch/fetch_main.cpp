// littleparrot-fetch: the game's web transfers, in a process of their own. The game starts it
// at its first http or https download and lets it go again when no download has run for a
// while, so the game itself never loads libcurl, TLS and their two dozen libraries (several MiB
// that could never be unloaded again), and what a server sends is parsed outside the game.
// Requests arrive and answers leave on the socket the game hands over as standard input and
// output (platform/services/fetch_protocol.h). It ends when standard input closes, or with the
// game.
#include <curl/curl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "platform/services/fetch_protocol.h"

namespace fetch = platform::fetch;

namespace {

struct Transfer {
    std::uint32_t id = 0;
    CURL* easy = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    std::size_t maxBody = 0, received = 0;
    bool tooLarge = false;
    int lastPercent = -1;
};

std::map<std::uint32_t, std::unique_ptr<Transfer>> transfers;
CURLM* multi = nullptr;
std::string agent = "LittleParrot";

// Everything goes out whole or the game has gone: then there is nobody to fetch for.
void send(const std::string& bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = write(STDOUT_FILENO, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd out{STDOUT_FILENO, POLLOUT, 0};
            poll(&out, 1, -1);
            continue;
        }
        if (n <= 0) std::_Exit(0);
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void sendRecord(std::uint32_t id, char kind, const void* data, std::size_t length) {
    std::string out;
    fetch::appendHeader(out, id, kind, static_cast<std::uint32_t>(length));
    out.append(static_cast<const char*>(data), length);
    send(out);
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    if (t->received + n > t->maxBody) {
        t->tooLarge = true;
        return 0;  // anything but n stops the transfer
    }
    t->received += n;
    for (std::size_t at = 0; at < n; at += fetch::kMaxRecord)
        sendRecord(t->id, fetch::kBody, data + at,
                   std::min<std::size_t>(fetch::kMaxRecord, n - at));
    return n;
}

int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (total <= 0) return 0;
    // One record per percent is plenty for a progress bar.
    int percent = static_cast<int>(static_cast<double>(now) * 100 / static_cast<double>(total));
    if (percent == t->lastPercent) return 0;
    t->lastPercent = percent;
    float value = static_cast<float>(static_cast<double>(now) / static_cast<double>(total));
    sendRecord(t->id, fetch::kProgress, &value, sizeof value);
    return 0;
}

void finish(Transfer& t, CURLcode result) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    std::uint8_t flags = 0;
    if (result == CURLE_OK) flags |= fetch::kOk;
    if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) flags |= fetch::kTooLarge;
    std::string error = result == CURLE_OK ? ""
                        : t.errorText[0]   ? t.errorText
                                           : curl_easy_strerror(result);
    std::string payload(5, '\0');
    auto code = static_cast<std::int32_t>(status);
    std::memcpy(payload.data(), &code, 4);
    payload[4] = static_cast<char>(flags);
    payload += error;
    sendRecord(t.id, fetch::kDone, payload.data(), payload.size());
}

void drop(std::uint32_t id) {
    auto it = transfers.find(id);
    if (it == transfers.end()) return;
    curl_multi_remove_handle(multi, it->second->easy);
    curl_easy_cleanup(it->second->easy);
    transfers.erase(it);
}

void start(std::uint32_t id, std::size_t maxBody, long connectMs, long totalMs, long redirects,
           const std::string& url) {
    drop(id);
    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->maxBody = maxBody;
    t->easy = curl_easy_init();
    if (!t->easy) {
        std::string payload(5, '\0');
        payload += "downloads are not available";
        sendRecord(id, fetch::kDone, payload.data(), payload.size());
        return;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Web addresses only, here and after every redirect: never a local file.
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(e, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, redirects);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, connectMs));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(1L, totalMs));
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBody));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, agent.c_str());
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
        curl_easy_cleanup(e);
        std::string payload(5, '\0');
        payload += "downloads are not available";
        sendRecord(id, fetch::kDone, payload.data(), payload.size());
        return;
    }
    transfers[id] = std::move(t);
}

// One request line; anything that does not read as one is ignored (the game wrote it).
void handle(const std::string& line) {
    std::istringstream in(line);
    char verb = 0;
    std::uint32_t id = 0;
    in >> verb >> id;
    if (!in) return;
    if (verb == 'C') return drop(id);
    std::size_t maxBody = 0;
    long connectMs = 0, totalMs = 0, redirects = 0;
    std::string url;
    in >> maxBody >> connectMs >> totalMs >> redirects >> url;
    if (verb != 'G' || !in || url.empty() || maxBody == 0) return;
    start(id, maxBody, connectMs, totalMs, redirects, url);
}

// False once standard input has closed.
bool readRequests(std::string& pending) {
    char buf[4096];
    for (;;) {
        ssize_t n = recv(STDIN_FILENO, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            pending.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        return false;
    }
    for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
        handle(pending.substr(0, nl));
        pending.erase(0, nl + 1);
    }
    // A line never gets this long; whatever it is, it is not a request.
    if (pending.size() > 64 * 1024) pending.clear();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("littleparrot-fetch %s\n", curl_version());
        return 0;
    }
    long parent = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--agent") == 0) agent = argv[i + 1];
        if (std::strcmp(argv[i], "--parent") == 0) parent = std::strtol(argv[i + 1], nullptr, 10);
    }
    // Gone with the game, even if it could not close our input (and if it is already gone).
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (parent > 0 && getppid() != parent) return 0;
    signal(SIGPIPE, SIG_IGN);
    // Nothing of the game's but the socket it gave us.
    close_range(STDERR_FILENO + 1, ~0U, 0);
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return 1;
    multi = curl_multi_init();
    if (!multi) return 1;

    std::string pending;
    for (;;) {
        curl_waitfd input{STDIN_FILENO, CURL_WAIT_POLLIN, 0};
        curl_multi_poll(multi, &input, 1, 1000, nullptr);
        if (!readRequests(pending)) break;
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            char* user = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &user);
            auto* t = reinterpret_cast<Transfer*>(user);
            if (!t) continue;
            CURLcode result = msg->data.result;  // msg is invalid once the handle is removed
            finish(*t, result);
            drop(t->id);
        }
    }
    while (!transfers.empty()) drop(transfers.begin()->first);
    curl_multi_cleanup(multi);
    curl_global_cleanup();
    return 0;
}

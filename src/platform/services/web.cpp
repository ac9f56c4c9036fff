#include "platform/services/web.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/class_state.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/app_info.h"
#include "platform/services/data_folder.h"
#include "platform/services/fetch_process.h"
#include "platform/services/fetch_protocol.h"
#include "platform/services/image_codec.h"
#include "platform/services/regular_file.h"
#include "platform/services/settings.h"
#include "platform/services/url_parts.h"
#include "platform/services/web_system.h"

namespace platform {
namespace fs = std::filesystem;

const char* const kOfflineError = "offline: net.offline is set, nothing is sent";

namespace {

using Clock = std::chrono::steady_clock;

// The helper is let go after this long without a web download (the menu's come together in
// its first second; the helper's ~12 MiB should not stay for nothing); the next one starts it
// again.
constexpr auto kHelperIdle = std::chrono::seconds(1);
// Past its own limit a transfer the helper never finished is given up here (the helper stopped
// answering, say).
constexpr auto kGrace = std::chrono::seconds(5);
constexpr std::size_t kMaxAddressBytes = 8 * 1024;

// A web download, fetched by the helper.
struct Transfer {
    std::uint32_t id = 0;
    std::shared_ptr<Download> download;
    std::size_t maxBody = 0;
    Clock::time_point deadline;
};

// A file of the game's own, read in the next poll (so that every download ends in a frame after
// it started, wherever it comes from).
struct FileRead {
    std::shared_ptr<Download> download;
    fs::path path;
    std::size_t maxBody = 0;
};

struct WebState {
    FetchProcess helper;
    std::uint32_t nextId = 1;
    std::vector<Transfer> transfers;
    std::vector<FileRead> reads;
    Clock::time_point lastActive = Clock::now();
    bool helperWarned = false;
    std::vector<fs::path> fileFolders;
    WebSystem system;
};

WebState& web() {
    static WebState s;
    return s;
}

// Downloads of a finished engine must not complete into the next one (the next test).
const bool registered = ClassState::onReset([] { Web::cancelAll(); });

// Addresses in logs without any user:password part, on one line and cut to a readable length.
std::string forLog(std::string_view url) {
    std::string out = Log::printable(url);
    size_t start = out.find("://");
    if (start == std::string::npos) return out;
    start += 3;
    size_t end = out.find_first_of("/?#", start);
    size_t at = out.rfind('@', end == std::string::npos ? out.size() : end);
    if (at != std::string::npos && at >= start) out.replace(start, at - start, "***");
    return Log::printable(out, Log::kMaxAddress);
}

bool inside(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    fs::path root = fs::weakly_canonical(folder, ec);
    if (ec || root.empty()) return false;
    fs::path rel = path.lexically_relative(root);
    return !rel.empty() && *rel.begin() != "..";
}

// A file address is only read from the game's own folders: feeds can name file addresses,
// and they must not read arbitrary files of the machine.
std::string checkFile(std::string_view url, fs::path* file) {
    auto parts = UrlParts::parse(url);
    if (!parts) return "malformed file address";
    if (!parts->host.empty() && parts->host != "localhost") return "file address on another host";
    auto decoded = parts->pathDecoded();
    if (!decoded || decoded->empty()) return "malformed file address";
    std::error_code ec;
    *file = fs::weakly_canonical(fs::path(*decoded), ec);
    if (ec) return "malformed file address";
    bool allowed = inside(*file, Assets::root());
    for (auto& folder : web().fileFolders) allowed = allowed || inside(*file, folder);
    if (!allowed) allowed = inside(*file, DataFolder::path());
    if (!allowed) return "file address outside the game's folders";
    if (fs::exists(*file, ec) && !fs::is_regular_file(*file, ec))
        return "file address is not a file";
    return {};
}

// The file an asset:// address names, or why it names none.
std::string checkAsset(std::string_view url, fs::path* file) {
    std::string_view rest = url.substr(6);
    if (rest.starts_with("//")) rest.remove_prefix(2);
    fs::path rel(rest);
    if (rest.empty() || rel.is_absolute() || rest.find('\\') != std::string_view::npos)
        return "malformed asset address";
    for (auto& part : rel)
        if (part == "..") return "malformed asset address";
    *file = Assets::root() / rel;
    return {};
}

// Addresses that are read from this machine's own folders and never touch a network.
bool isLocal(std::string_view url) {
    std::string scheme = UrlParts::schemeOf(url);
    return scheme == "file" || scheme == "asset";
}

std::string progressText(float p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(p));
    return buf;
}

std::string tooLargeText(std::size_t maxBody) {
    return "body larger than " + std::to_string(maxBody) + " bytes";
}

}  // namespace

// Fills in downloads; the only code besides Web that may write their fields.
struct DownloadWriter {
    static void finish(Download& d, std::string error) {
        d.error_ = std::move(error);
        d.done_ = true;
    }

    static void traceDone(const Download& d) {
        if (!Log::tracing()) return;
        std::string line = "net done " + forLog(d.url()) + " " + progressText(d.progress());
        if (!d.error().empty()) line += " " + d.error();
        Log::trace(line);
    }

    static std::shared_ptr<Download> failed(std::shared_ptr<Download> d, std::string why) {
        finish(*d, std::move(why));
        traceDone(*d);
        return d;
    }

    // The body has arrived whole: an error status or a picture that does not decode still
    // fails the download.
    static void succeed(Download& d, int status) {
        d.status_ = status;
        d.progress_ = 1;
        std::string error;
        // From a web server only a 2xx answer with a body is an answer: a redirect that was not
        // followed, or "204 No Content", carries nothing to use. Files have no status.
        if (status != 0 && (status < 200 || status > 299)) {
            error = "HTTP " + std::to_string(status);
        } else if (status != 0 && d.body_.empty()) {
            error = "HTTP " + std::to_string(status) + " without a body";
        } else if (d.wantImage_) {
            std::string why;
            d.image_ = ImageCodec::decode(d.body_, &why);
            if (!d.image_) error = why;
        }
        finish(d, std::move(error));
        traceDone(d);
    }

    static void fail(Download& d, std::string error) {
        d.body_.clear();  // half a body is never something to use
        d.progress_ = std::min(d.progress_, 0.99f);
        finish(d, std::move(error));
        traceDone(d);
    }

    static std::shared_ptr<Download> start(std::string_view url, bool image) {
        auto d = std::make_shared<Download>();
        d->url_ = std::string(url);
        d->wantImage_ = image;
        Log::trace("net get " + forLog(url));
        if (Engine* engine = Engine::current()) Web::attach(*engine);
        for (unsigned char c : url)
            if (c <= 0x20 || c == 0x7f) return failed(d, "malformed address");
        // Far beyond any real address, and below the helper's request line limit.
        if (url.size() > kMaxAddressBytes) return failed(d, "address too long");

        // Offline means nothing leaves the machine: refused before the helper is even
        // started. The game's own files (file://, asset://) are still read.
        if (Web::offline() && !isLocal(url)) return failed(d, kOfflineError);

        WebState& s = web();
        auto maxBody = static_cast<std::size_t>(
            Settings::getInt("web.maxBodyBytes", 8388608, 1, 1024 * 1024 * 1024));
        std::string scheme = UrlParts::schemeOf(url);
        if (scheme == "file" || scheme == "asset") {
            fs::path file;
            std::string why = scheme == "file" ? checkFile(url, &file) : checkAsset(url, &file);
            if (!why.empty()) return failed(d, why);
            s.reads.push_back({d, std::move(file), maxBody});
            return d;
        }
        if (scheme != "http" && scheme != "https") return failed(d, "unsupported address");

        std::string why;
        if (!s.helper.start(&why)) {
            // Said once: a missing helper is an install fault, not news at every download.
            if (!std::exchange(s.helperWarned, true)) Log::warning(why);
            return failed(d, "network library unavailable");
        }
        // Bounded so that the milliseconds fit a long: 1e16 seconds must not wrap to 1 ms.
        long connectMs =
            static_cast<long>(Settings::getFloat("web.connectTimeout", 10, 0.001, 3600) * 1000);
        long totalMs =
            static_cast<long>(Settings::getFloat("web.totalTimeout", 30, 0.001, 86400) * 1000);
        long redirects = Settings::getInt("web.maxRedirects", 5, 0, 50);
        Transfer t;
        t.id = s.nextId++;
        t.download = d;
        t.maxBody = maxBody;
        t.deadline = Clock::now() + std::chrono::milliseconds(std::max(1L, totalMs)) + kGrace;
        s.helper.send("G " + std::to_string(t.id) + " " + std::to_string(maxBody) + " " +
                      std::to_string(connectMs) + " " + std::to_string(totalMs) + " " +
                      std::to_string(redirects) + " " + std::string(url));
        s.transfers.push_back(std::move(t));
        return d;
    }

    static void read(FileRead& r) {
        Download& d = *r.download;
        FileContents file = RegularFile::read(r.path, r.maxBody);
        switch (file.status) {
            case FileContents::Status::Ok:
                d.body_.assign(file.data.begin(), file.data.end());
                return succeed(d, 0);
            case FileContents::Status::Missing:
                return fail(d, "no such file");
            case FileContents::Status::TooLarge:
                return fail(d, tooLargeText(r.maxBody));
            default:
                return fail(d, file.problem.empty() ? "file cannot be read" : file.problem);
        }
    }

    // One record from the helper for transfer t; true when it ended the transfer.
    static bool apply(Transfer& t, const FetchProcess::Record& r) {
        Download& d = *t.download;
        if (r.kind == fetch::kProgress && r.data.size() == sizeof(float)) {
            float p;
            std::memcpy(&p, r.data.data(), sizeof p);
            // 1 is kept for a finished transfer, whatever the byte counts say on the way.
            if (p >= 0) d.progress_ = std::min(0.99f, p);
        } else if (r.kind == fetch::kBody) {
            if (d.body_.size() + r.data.size() > t.maxBody) {
                fail(d, tooLargeText(t.maxBody));
                return true;
            }
            d.body_.insert(d.body_.end(), r.data.begin(), r.data.end());
        } else if (r.kind == fetch::kDone && r.data.size() >= 5) {
            std::int32_t status;
            std::memcpy(&status, r.data.data(), 4);
            auto flags = static_cast<std::uint8_t>(r.data[4]);
            if (flags & fetch::kTooLarge) {
                fail(d, tooLargeText(t.maxBody));
            } else if (flags & fetch::kOk) {
                succeed(d, status);
            } else {
                // The helper's words come from libcurl and the server: one printable line.
                std::string error = Log::printable(r.data.substr(5), 300);
                fail(d, error.empty() ? "download failed" : error);
            }
            return true;
        }
        return false;
    }

    static void cancel(Download& d) {
        d.body_.clear();
        finish(d, "cancelled");
        traceDone(d);
    }
};

std::shared_ptr<Download> Web::get(std::string_view url) {
    return DownloadWriter::start(url, false);
}

std::shared_ptr<Download> Web::getImage(std::string_view url) {
    return DownloadWriter::start(url, true);
}

// A download nobody holds any more (its routine ended with its screen) is not worth a
// connection: it is cancelled, so leaving and entering a screen never piles transfers up.
static void dropUnowned(WebState& s) {
    std::erase_if(s.reads, [](const FileRead& r) { return r.download.use_count() == 1; });
    for (auto it = s.transfers.begin(); it != s.transfers.end();) {
        if (it->download.use_count() > 1) {
            ++it;
            continue;
        }
        s.helper.send("C " + std::to_string(it->id));
        DownloadWriter::cancel(*it->download);
        it = s.transfers.erase(it);
    }
}

// What the helper answered, applied; transfers past their deadline (or a helper that died)
// fail.
static void pumpTransfers(WebState& s) {
    auto now = Clock::now();
    if (!s.transfers.empty()) s.lastActive = now;
    if (s.transfers.empty()) {
        // Nothing is awaited (whatever still arrives is for a cancelled transfer), so the
        // socket is not read every frame; cancel lines still go out, and the idle helper goes.
        if (!s.helper.running()) return;
        std::vector<FetchProcess::Record> ignored;
        if (s.helper.sending()) s.helper.pump(ignored);
        if (now - s.lastActive > kHelperIdle) s.helper.stop();
        return;
    }
    std::vector<FetchProcess::Record> records;
    bool alive = s.helper.running() && s.helper.pump(records);
    for (const auto& r : records) {
        auto it = std::find_if(s.transfers.begin(), s.transfers.end(),
                               [&](const Transfer& t) { return t.id == r.id; });
        if (it == s.transfers.end()) continue;  // cancelled meanwhile
        if (!DownloadWriter::apply(*it, r)) continue;
        if (!it->download->done()) continue;
        s.transfers.erase(it);
        s.helper.send("C " + std::to_string(r.id));  // harmless if it is over there already
    }
    for (auto it = s.transfers.begin(); it != s.transfers.end();) {
        if (alive && now < it->deadline) {
            ++it;
            continue;
        }
        if (alive) s.helper.send("C " + std::to_string(it->id));
        DownloadWriter::fail(*it->download, alive ? "timed out" : "network helper stopped");
        it = s.transfers.erase(it);
    }
    if (s.transfers.empty() && now - s.lastActive > kHelperIdle) s.helper.stop();
}

// web.headlessWaits: frames on virtual time (headless, not paced) wait for every transfer in
// flight, so the network takes no game time and a seeded run against a server repeats frame
// for frame, however busy the machine. Each transfer's own deadline still ends the wait.
static bool waitsForTransfers() {
    Engine* engine = Engine::current();
    return engine && !engine->wallClock() && Settings::getBool("web.headlessWaits", false);
}

void Web::poll() {
    (void)registered;
    WebState& s = web();
    dropUnowned(s);
    auto reads = std::move(s.reads);
    s.reads.clear();
    for (FileRead& r : reads) DownloadWriter::read(r);
    pumpTransfers(s);
    if (s.transfers.empty() || !waitsForTransfers()) return;
    while (!s.transfers.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        pumpTransfers(s);
    }
}

void Web::attach(Engine& engine) {
    engine.addSystem(&web().system);
}

int Web::activeCount() {
    return static_cast<int>(web().transfers.size() + web().reads.size());
}

void Web::cancelAll() {
    WebState& s = web();
    auto transfers = std::move(s.transfers);
    auto reads = std::move(s.reads);
    s.transfers.clear();
    s.reads.clear();
    for (auto& t : transfers) {
        s.helper.send("C " + std::to_string(t.id));
        DownloadWriter::cancel(*t.download);
    }
    for (auto& r : reads) DownloadWriter::cancel(*r.download);
}

bool Web::offline() {
    return Settings::getBool("net.offline", false);
}

void Web::allowFileFolder(const fs::path& dir) {
    web().fileFolders.push_back(dir);
}

bool Web::helperRunning() {
    return web().helper.running();
}

void Web::stopHelper() {
    web().helper.stop();
}

}  // namespace platform

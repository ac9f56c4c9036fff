#include "platform/services/web.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/class_state.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/app_info.h"
#include "platform/services/curl_library.h"
#include "platform/services/data_folder.h"
#include "platform/services/image_codec.h"
#include "platform/services/percent_encode.h"
#include "platform/services/settings.h"
#include "platform/services/web_system.h"

namespace platform {
namespace fs = std::filesystem;

const char* const kOfflineError = "offline: net.offline is set, nothing is sent";

namespace {

struct Transfer {
    CURL* easy = nullptr;
    std::shared_ptr<Download> download;
    char errorText[CURL_ERROR_SIZE] = {};
    std::size_t maxBody = 0;
    bool tooLarge = false;
};

struct WebState {
    const CurlApi* curl = nullptr;  // the table `multi` was made with
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;
    std::vector<fs::path> fileFolders;
    WebSystem system;
};

WebState& web() {
    static WebState s;
    return s;
}

CURLM* multi(const CurlApi& curl) {
    WebState& s = web();
    if (!s.multi) {
        s.curl = &curl;
        s.multi = curl.multi_init();
    }
    return s.multi;
}

// Downloads of a finished engine must not complete into the next one (the next test).
const bool registered = ClassState::onReset([] { Web::cancelAll(); });

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The scheme of an address ("" when it has none), lower case.
std::string schemeOf(std::string_view url) {
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    for (size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!(std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'))))
            return {};
    }
    return lower(url.substr(0, colon));
}

// Addresses in logs without any user:password part.
std::string forLog(std::string_view url) {
    std::string out;
    for (unsigned char c : url) out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    size_t start = out.find("://");
    if (start == std::string::npos) return out;
    start += 3;
    size_t end = out.find_first_of("/?#", start);
    size_t at = out.rfind('@', end == std::string::npos ? out.size() : end);
    if (at != std::string::npos && at >= start) out.replace(start, at - start, "***");
    return out;
}

std::string fileUrl(const fs::path& path) {
    return "file://" + percentEncode(path.string(), "/-_.~");
}

bool inside(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    fs::path root = fs::weakly_canonical(folder, ec);
    if (ec || root.empty()) return false;
    fs::path rel = path.lexically_relative(root);
    return !rel.empty() && *rel.begin() != "..";
}

// A file address is only fetched from the game's own folders: feeds can name file
// addresses, and they must not read arbitrary files of the machine.
std::string checkFile(const CurlApi& curl, const std::string& url, std::string* address) {
    CURLU* u = curl.url();
    if (!u) return "malformed file address";
    std::string why;
    char* host = nullptr;
    char* path = nullptr;
    if (curl.url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl.url_get(u, CURLUPART_PATH, &path, CURLU_URLDECODE) != CURLUE_OK) {
        why = "malformed file address";
    } else if (curl.url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host &&
               lower(host) != "localhost") {
        why = "file address on another host";
    }
    std::string decoded = path ? path : "";
    curl.free(host);
    curl.free(path);
    curl.url_cleanup(u);
    if (!why.empty()) return why;
    if (decoded.find('\0') != std::string::npos) return "malformed file address";

    std::error_code ec;
    fs::path file = fs::weakly_canonical(fs::path(decoded), ec);
    if (ec) return "malformed file address";
    bool allowed = inside(file, Assets::root());
    for (auto& folder : web().fileFolders) allowed = allowed || inside(file, folder);
    if (!allowed) allowed = inside(file, DataFolder::path());
    if (!allowed) return "file address outside the game's folders";
    if (fs::exists(file, ec) && !fs::is_regular_file(file, ec)) return "file address is not a file";
    *address = fileUrl(file);
    return {};
}

// The address curl fetches, or an error text for one that is not fetched at all.
std::string resolve(const CurlApi& curl, std::string_view url, std::string* address) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return "malformed address";
    std::string scheme = schemeOf(url);
    if (scheme == "http" || scheme == "https") {
        *address = std::string(url);
        return {};
    }
    if (scheme == "file") return checkFile(curl, std::string(url), address);
    if (scheme == "asset") {
        std::string_view rest = url.substr(6);
        if (rest.starts_with("//")) rest.remove_prefix(2);
        fs::path rel(rest);
        if (rest.empty() || rel.is_absolute() || rest.find('\\') != std::string_view::npos)
            return "malformed asset address";
        for (auto& part : rel)
            if (part == "..") return "malformed asset address";
        *address = fileUrl(Assets::root() / rel);
        return {};
    }
    return "unsupported address";
}

// Addresses that are read from this machine's own folders and never touch a network.
bool isLocal(std::string_view url) {
    std::string scheme = schemeOf(url);
    return scheme == "file" || scheme == "asset";
}

std::string progressText(float p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(p));
    return buf;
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

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        auto& body = t->download->body_;
        if (body.size() + n > t->maxBody) {
            t->tooLarge = true;
            return 0;  // anything but n stops the transfer
        }
        body.insert(body.end(), reinterpret_cast<std::uint8_t*>(data),
                    reinterpret_cast<std::uint8_t*>(data) + n);
        return n;
    }

    static int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
        auto* t = static_cast<Transfer*>(user);
        // 1 is kept for a finished transfer, whatever the byte counts say on the way.
        if (total > 0)
            t->download->progress_ = std::min(
                0.99f, static_cast<float>(static_cast<double>(now) / static_cast<double>(total)));
        return 0;
    }

    static void setProtocols(const CurlApi& curl, CURL* e) {
#if LIBCURL_VERSION_NUM >= 0x075500
        curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
        // A server must never redirect us to a local file.
        curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
        curl.easy_setopt(e, CURLOPT_PROTOCOLS,
                         long(CURLPROTO_HTTP | CURLPROTO_HTTPS | CURLPROTO_FILE));
        curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    }

    static std::shared_ptr<Download> start(std::string_view url, bool image) {
        auto d = std::make_shared<Download>();
        d->url_ = std::string(url);
        d->wantImage_ = image;
        Log::trace("net get " + forLog(url));
        if (Engine* engine = Engine::current()) Web::attach(*engine);

        // Offline means nothing leaves the machine: refused before the network library is
        // even loaded. The game's own files (file://, asset://) are still read.
        if (Web::offline() && !isLocal(url)) {
            finish(*d, kOfflineError);
            traceDone(*d);
            return d;
        }

        const CurlApi* curl = CurlLibrary::get();
        if (!curl) {
            finish(*d, "network library unavailable");
            traceDone(*d);
            return d;
        }
        std::string address;
        std::string why = resolve(*curl, url, &address);
        if (!why.empty()) {
            finish(*d, why);
            traceDone(*d);
            return d;
        }

        auto t = std::make_unique<Transfer>();
        t->download = d;
        t->maxBody = static_cast<std::size_t>(
            Settings::getInt("web.maxBodyBytes", 8388608, 1, 1024 * 1024 * 1024));
        t->easy = curl->easy_init();
        CURLM* m = multi(*curl);
        if (!t->easy || !m) {
            if (t->easy) curl->easy_cleanup(t->easy);
            finish(*d, "downloads are not available");
            traceDone(*d);
            return d;
        }
        CURL* e = t->easy;
        // Bounded so that the milliseconds fit a long: 1e16 seconds must not wrap to 1 ms.
        long connectMs =
            static_cast<long>(Settings::getFloat("web.connectTimeout", 10, 0.001, 3600) * 1000);
        long totalMs =
            static_cast<long>(Settings::getFloat("web.totalTimeout", 30, 0.001, 86400) * 1000);
        std::string agent = "LittleParrot/" + AppInfo::version();
        curl->easy_setopt(e, CURLOPT_URL, address.c_str());
        curl->easy_setopt(e, CURLOPT_PRIVATE, t.get());
        curl->easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
        curl->easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
        curl->easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl->easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl->easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
        curl->easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        setProtocols(*curl, e);
        curl->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl->easy_setopt(e, CURLOPT_MAXREDIRS,
                          static_cast<long>(Settings::getInt("web.maxRedirects", 5, 0, 50)));
        curl->easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl->easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, connectMs));
        curl->easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(1L, totalMs));
        curl->easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxBody));
        curl->easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl->easy_setopt(e, CURLOPT_USERAGENT, agent.c_str());  // curl copies option strings
        if (web().curl->multi_add_handle(m, e) != CURLM_OK) {
            curl->easy_cleanup(e);
            finish(*d, "downloads are not available");
            traceDone(*d);
            return d;
        }
        web().transfers.push_back(std::move(t));
        return d;
    }

    static void cancel(Download& d) {
        d.body_.clear();
        finish(d, "cancelled");
        traceDone(d);
    }

    static void complete(Transfer& t, CURLcode result) {
        Download& d = *t.download;
        std::string error;
        if (result == CURLE_OK) {
            long status = 0;
            web().curl->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
            d.status_ = static_cast<int>(status);
            d.progress_ = 1;
            if (status >= 400) {
                error = "HTTP " + std::to_string(status);
            } else if (d.wantImage_) {
                std::string why;
                d.image_ = ImageCodec::decode(d.body_, &why);
                if (!d.image_) error = why;
            }
        } else {
            if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                error = "body larger than " + std::to_string(t.maxBody) + " bytes";
            } else {
                error = t.errorText[0] ? t.errorText : web().curl->easy_strerror(result);
            }
            d.body_.clear();  // half a body is never something to use
            d.progress_ = std::min(d.progress_, 0.99f);
        }
        finish(d, std::move(error));
        traceDone(d);
    }
};

namespace {

void release(Transfer& t) {
    const CurlApi& curl = *web().curl;
    curl.multi_remove_handle(web().multi, t.easy);
    curl.easy_cleanup(t.easy);
}

}  // namespace

std::shared_ptr<Download> Web::get(std::string_view url) {
    return DownloadWriter::start(url, false);
}

std::shared_ptr<Download> Web::getImage(std::string_view url) {
    return DownloadWriter::start(url, true);
}

void Web::poll() {
    (void)registered;
    WebState& s = web();
    if (!s.multi || s.transfers.empty()) return;
    int running = 0;
    s.curl->multi_perform(s.multi, &running);
    int queued = 0;
    while (CURLMsg* msg = s.curl->multi_info_read(s.multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(s.transfers.begin(), s.transfers.end(),
                               [&](auto& t) { return t->easy == msg->easy_handle; });
        if (it == s.transfers.end()) continue;
        CURLcode result = msg->data.result;  // msg is invalid once the handle is removed
        std::unique_ptr<Transfer> t = std::move(*it);
        s.transfers.erase(it);
        DownloadWriter::complete(*t, result);
        release(*t);
    }
}

void Web::attach(Engine& engine) {
    engine.addSystem(&web().system);
}

int Web::activeCount() {
    return static_cast<int>(web().transfers.size());
}

void Web::cancelAll() {
    WebState& s = web();
    auto transfers = std::move(s.transfers);
    s.transfers.clear();
    for (auto& t : transfers) {
        release(*t);
        DownloadWriter::cancel(*t->download);
    }
}

bool Web::offline() {
    return Settings::getBool("net.offline", false);
}

void Web::allowFileFolder(const fs::path& dir) {
    web().fileFolders.push_back(dir);
}

}  // namespace platform

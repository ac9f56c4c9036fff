// Web downloads for feeds, ad configuration and promotion pictures: many at once, never
// blocking a frame. Web addresses are fetched by the fetch helper process (FetchProcess,
// littleparrot-fetch, with libcurl), so the game itself never loads the network and TLS
// libraries; the helper is started at the first web download and let go after a second
// without one. The game's own files are read here, in the frame after the request. Downloads
// advance only in poll(), which the Web system calls at the start of every frame (Web::attach,
// or WebSystem).
//
// Addresses: http and https (certificates verified), file:// for files in the asset folder,
// the data folder or a folder allowed with allowFileFolder, and asset://path for a file in the
// asset folder. Redirects are followed up to web.maxRedirects, only to http or https. Bodies
// larger than web.maxBodyBytes fail (checked by the helper and again here). web.connectTimeout
// and web.totalTimeout (seconds) bound every transfer, so a dead server cannot hold a routine
// forever. With net.offline true no request leaves the machine: http and https downloads are
// done at once with kOfflineError, without starting the helper; file:// and asset:// addresses
// are still read. With web.headlessWaits true, frames on virtual time (headless, not paced)
// wait in poll() for every web download in flight: the network takes no game time, so a seeded
// run against a server plays the same on a busy machine (tests). Settings are read when a
// download starts. With --trace: "net get <url>" and
// "net done <url> <progress> <error>". Where the helper cannot be started, web downloads are
// done at once with the error "network library unavailable" (and a warning saying why).
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/services/download.h"

namespace platform {

class Engine;

extern const char* const kOfflineError;

class Web {
  public:
    // Starts a download and returns at once. An address that cannot be fetched gives a
    // download that is already done with an error (still awaitable).
    static std::shared_ptr<Download> get(std::string_view url);
    // The same, and on success the body is decoded (PNG or JPEG) into image(); a body that
    // does not decode makes the download fail.
    static std::shared_ptr<Download> getImage(std::string_view url);

    // Moves every transfer along without waiting and finishes those that are over.
    static void poll();
    // Registers the Web system with the engine, so frames poll downloads. get() does this
    // for the current engine too; calling it again is harmless.
    static void attach(Engine& engine);
    static int activeCount();
    // Ends every transfer now; unfinished downloads fail with "cancelled".
    static void cancelAll();

    // The setting net.offline, read at each call: true means nothing may be sent.
    static bool offline();

    // Also allow file:// addresses below dir (tests, tools).
    static void allowFileFolder(const std::filesystem::path& dir);

    // Whether the fetch helper process runs now; stopHelper ends it at once (tests).
    static bool helperRunning();
    static void stopHelper();
};

}  // namespace platform

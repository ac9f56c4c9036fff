// Web downloads for feeds, ad configuration and promotion pictures: many at once, never
// blocking a frame. Transfers run on libcurl's multi interface and advance only in poll(),
// which the Web system calls at the start of every frame (Web::attach, or WebSystem).
//
// Addresses: http and https (certificates verified), file:// for files in the asset folder,
// the data folder or a folder allowed with allowFileFolder, and asset://path for a file in the
// asset folder. Redirects are followed up to web.maxRedirects, only to http or https. Bodies
// larger than web.maxBodyBytes fail. web.connectTimeout and web.totalTimeout (seconds) bound
// every transfer, so a dead server cannot hold a routine forever. With net.offline true no
// request leaves the machine: http and https downloads are done at once with kOfflineError,
// without loading the network library; file:// and asset:// addresses are still read.
// Settings are read when a download starts. With --trace: "net get <url>" and "net done <url>
// <progress> <error>". libcurl is loaded at the first download (CurlLibrary); where it is missing,
// downloads are done at once with the error "network library unavailable".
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
};

}  // namespace platform

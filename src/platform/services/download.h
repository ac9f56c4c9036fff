// One web download as game code sees it: made by Web::get or Web::getImage, filled in by the
// Web system while frames run, and awaited from a routine:
//
//   auto d = Web::get(url);
//   co_await WaitFor<Download>{d};
//   if (d->error().empty()) use(d->text());
//
// Everything here is read on the main thread; the values change only inside Web::poll().
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/decoded_image.h"

namespace platform {

class Download {
  public:
    const std::string& url() const { return url_; }
    bool done() const { return done_; }
    // 0..1 while running; exactly 1 only once the whole body arrived (also for an HTTP error
    // status, whose body did arrive). A failed transfer keeps the last value below 1.
    float progress() const { return progress_; }
    // Empty on success. "HTTP 404" for an error status; otherwise why it failed
    // (connection refused, timeout, body too large, not a picture, ...).
    const std::string& error() const { return error_; }
    bool succeeded() const { return done_ && error_.empty(); }
    int httpStatus() const { return status_; }  // 0 for file addresses and failed connections

    std::string text() const { return std::string(body_.begin(), body_.end()); }
    const std::vector<std::uint8_t>& bytes() const { return body_; }
    // The decoded picture of a Web::getImage download that succeeded.
    const std::optional<DecodedImage>& image() const { return image_; }

  private:
    friend struct DownloadWriter;
    std::string url_;
    bool wantImage_ = false;
    bool done_ = false;
    float progress_ = 0;
    std::string error_;
    int status_ = 0;
    std::vector<std::uint8_t> body_;
    std::optional<DecodedImage> image_;
};

}  // namespace platform

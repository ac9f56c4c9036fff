// An ad request of the general network: extra key-value strings, built once and reused for any
// number of loads. Whatever the extras say, every request the SDKs send is child-directed and
// rated G and carries nothing that identifies the child or the device (see AdServer).
//
//   AdRequest request = AdRequest::Builder().AddExtra("max_ad_content_rating", "G").Build();
#pragma once

#include <map>
#include <string>
#include <utility>

namespace platform {

class AdRequest {
  public:
    class Builder {
      public:
        Builder& AddExtra(std::string key, std::string value) {
            extras_[std::move(key)] = std::move(value);
            return *this;
        }
        AdRequest Build() const { return AdRequest(extras_); }

      private:
        std::map<std::string, std::string> extras_;
    };

    AdRequest() = default;
    const std::map<std::string, std::string>& extras() const { return extras_; }

  private:
    explicit AdRequest(std::map<std::string, std::string> extras) : extras_(std::move(extras)) {}
    std::map<std::string, std::string> extras_;
};

}  // namespace platform

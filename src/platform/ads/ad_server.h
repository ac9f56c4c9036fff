// What the two ad SDKs say to an ad server and how they read its answers (docs/ad-server.md).
//
// A request is one GET of <server>/<format>.<json|xml>. For http and https servers the query
// carries the request: child_directed=1, max_ad_content_rating=G, test=0|1, then the unit or
// placement and the banner size. Nothing else: no device or user identifier, no cookies, no
// location. file:// and asset:// servers (the house ads shipped in assets/ads) get no query.
//
// Banners and interstitials are answered with a small JSON object, videos with VAST. An empty
// answer means no fill; anything that cannot be used is a bad answer with a one-line reason.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct AdAnswer {
    enum class Kind { Ad, Empty, Bad };
    Kind kind = Kind::Bad;
    std::string error;     // for Bad
    std::string creative;  // absolute address of the picture or the video file
    int width = 0;         // declared size of the picture (0 when the answer gives none)
    int height = 0;
    std::string click;      // click-through address, "" for none
    double minSeconds = 0;  // before the close control appears
    double duration = 0;    // videos: the length VAST declares (0 when unknown)

    static AdAnswer bad(std::string why) {
        AdAnswer a;
        a.error = std::move(why);
        return a;
    }
};

class AdServer {
  public:
    using Params = std::vector<std::pair<std::string, std::string>>;

    // The address of one request. `params` are the unit or placement and sizes; keys the SDK
    // fixes itself (child_directed, max_ad_content_rating, test) are never taken from them.
    static std::string address(std::string_view server, std::string_view format,
                               std::string_view extension, const Params& params, bool test);
    // A banner or interstitial answer (JSON) fetched from `answerAddress`.
    static AdAnswer parseJson(std::string_view body, std::string_view answerAddress,
                              double defaultMinSeconds);
    // A video answer (VAST 2 to 4, inline ads only) fetched from `answerAddress`.
    static AdAnswer parseVast(std::string_view body, std::string_view answerAddress,
                              double defaultMinSeconds);
    // `ref` made absolute against the address of the document it came from.
    static std::string resolve(std::string_view ref, std::string_view base);
    static std::string encode(std::string_view text);  // percent-encoding for a query value
};

}  // namespace platform

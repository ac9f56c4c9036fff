// A banner or interstitial answer from an ad server (JSON): any body is an ad, no fill or a bad
// answer with a reason, and an ad's values are within what the SDKs can show.
#include "ad_answer_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    for (const char* base : {"https://ads.example.org/general/banner.json?x=1", "asset://ads/kids/",
                             "file:///tmp/ads/interstitial.json"})
        fuzz::checkAnswer(platform::AdServer::parseJson(body, base, 5));
    return 0;
}

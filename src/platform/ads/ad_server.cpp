/*
 * Turns an ad request into an address and a server's answer into an AdAnswer, with no network
 * access of its own. parseJson() and parseVast() sort a body into Empty, Bad with a reason, or Ad,
 * and share resolve() for relative addresses and clampMin() for the closing delay. Nothing is kept
 * between calls. The kind becomes Ad only as the last step, so an early return can't pass for a
 * usable ad.
 */
#include "platform/ads/ad_server.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/ads/video_clip.h"
#include "platform/services/json_value.h"
#include "platform/services/percent_encode.h"
#include "platform/services/url.h"

namespace platform {
namespace {

// Declared sizes beyond this are refused outright; the picture decoder caps what it decodes.
constexpr int kMaxSide = 8192;
// Upper bound for the wait before the close control, whether the delay comes from the answer or
// from the caller's default.
constexpr double kMaxMinSeconds = 30;

std::string lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: tolower() is undefined for the negative values a plain
    // char can hold.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool queryable(std::string_view server) {
    std::string s = Url::scheme(server);
    return s == "http" || s == "https";
}

std::string trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return std::string(s.substr(a, b - a));
}

bool blank(std::string_view s) {
    // Also true for an empty body, which is what AdLoader passes for an answer without one, so
    // both parsers report no fill.
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

// "HH:MM:SS" or "HH:MM:SS.mmm" in seconds; -1 when it is neither.
double clockTime(const std::string& text) {
    int h = 0, m = 0;
    double s = 0;
    char extra = 0;
    // The final %c catches leftovers: "00:00:05" fills three fields and is accepted, "00:00:05x"
    // fills four and is refused.
    if (std::sscanf(text.c_str(), "%d:%d:%lf%c", &h, &m, &s, &extra) != 3) return -1;
    if (h < 0 || m < 0 || m > 59 || s < 0 || s >= 60) return -1;
    return h * 3600.0 + m * 60.0 + s;
}

double clampMin(double seconds) {
    // Infinity becomes 0 here rather than the maximum, as do NaN and negative values; a finite 45
    // is cut to 30 below.
    if (!std::isfinite(seconds) || seconds < 0) return 0;
    return std::min(seconds, kMaxMinSeconds);
}

// A MediaFile the video player shows: a file (not a stream) of a container it opens, and no
// larger than it plays. On the untyped pass, only files without a type.
bool playable(const pugi::xml_node& m, const std::string& type, bool untyped) {
    if (lower(trim(m.attribute("delivery").as_string())) == "streaming") return false;
    if (untyped != type.empty()) return false;
    if (!untyped && type != "video/webm" && type != "video/mp4" && type != "video/x-matroska")
        return false;
    int w = m.attribute("width").as_int(), h = m.attribute("height").as_int();
    // A missing width or height reads as 0 and passes, so a file that declares no size is still a
    // candidate.
    return !(w > VideoClip::kMaxWidth || h > VideoClip::kMaxHeight);
}

}  // namespace

std::string AdServer::encode(std::string_view text) {
    return percentEncode(text, "-_.~");
}

std::string AdServer::address(std::string_view server, std::string_view format,
                              std::string_view extension, const Params& params, bool test) {
    std::string base(server);
    while (!base.empty() && base.back() == '/') base.pop_back();
    std::string out = base + "/" + std::string(format) + "." + std::string(extension);
    if (!queryable(server)) return out;
    out += "?child_directed=1&max_ad_content_rating=G&test=";
    out += test ? "1" : "0";
    // The caller's order is kept and repeated keys are all written; entries with an empty key are
    // dropped.
    for (auto& [key, value] : params) {
        if (key.empty() || key == "child_directed" || key == "max_ad_content_rating" ||
            key == "test")
            continue;
        out += "&" + encode(key) + "=" + encode(value);
    }
    return out;
}

std::string AdServer::resolve(std::string_view ref, std::string_view base) {
    std::string r = trim(ref);
    // A reference with its own scheme is already absolute. An empty one stays empty instead of
    // turning into the base address, which keeps a blank click meaning "none".
    if (r.empty() || !Url::scheme(r).empty()) return r;
    // The query and fragment go first, because a slash inside them would be mistaken for a path
    // separator below.
    std::string b(base.substr(0, base.find_first_of("?#")));
    std::string scheme = Url::scheme(b);
    if (r.starts_with("//")) return scheme + ":" + r;
    size_t rootStart = b.find("://");
    // Skips the slashes of "://", so that the searches below find only those after the host.
    rootStart = rootStart == std::string::npos ? 0 : rootStart + 3;
    if (r.starts_with("/")) {
        if (scheme == "asset") return "asset://" + r.substr(1);
        // Keeps scheme and host and replaces the whole path: "/img/a.png" against
        // "host/ads/banner.json" gives "host/img/a.png".
        size_t pathStart = b.find('/', rootStart);
        return (pathStart == std::string::npos ? b : b.substr(0, pathStart)) + r;
    }
    size_t slash = b.rfind('/');
    // A base without a path has no last part to replace, so the reference is appended after a new
    // slash.
    if (slash == std::string::npos || slash < rootStart) return b + "/" + r;
    // Replaces only the last part of the path: "cat.png" against "host/ads/banner.json" gives
    // "host/ads/cat.png".
    return b.substr(0, slash + 1) + r;
}

AdAnswer AdServer::parseJson(std::string_view body, std::string_view answerAddress,
                             double defaultMinSeconds) {
    AdAnswer a;
    if (blank(body)) {
        a.kind = AdAnswer::Kind::Empty;
        return a;
    }
    std::string why;
    auto doc = JsonValue::parse(body, &why);
    if (!doc) return AdAnswer::bad("answer is not JSON: " + why);
    if (!doc->isObject()) return AdAnswer::bad("answer is not a JSON object");
    // An empty object or a null picture is no fill; a picture that is blank or of another type is
    // an error instead.
    if (doc->size() == 0 || ((*doc)["picture"].isNull())) {
        a.kind = AdAnswer::Kind::Empty;
        return a;
    }
    JsonValue picture = (*doc)["picture"];
    if (!picture.isString() || trim(picture.asString()).empty())
        return AdAnswer::bad("answer has no picture address");
    a.creative = resolve(picture.asString(), answerAddress);
    JsonValue w = (*doc)["width"], h = (*doc)["height"];
    // The size is optional as a pair: with both absent it stays 0 by 0, with just one the answer
    // is refused.
    if (w.present() || h.present()) {
        if (!w.isNumber() || !h.isNumber()) return AdAnswer::bad("answer size is not a number");
        double dw = w.asNumber(), dh = h.asNumber();
        // Negating the whole condition makes NaN fail too. The range is tested on the doubles
        // because casting one that does not fit an int is undefined; 300.7 passes and becomes 300.
        if (!(dw >= 1 && dh >= 1 && dw <= kMaxSide && dh <= kMaxSide))
            return AdAnswer::bad("answer size out of range");
        a.width = static_cast<int>(dw);
        a.height = static_cast<int>(dh);
    }
    JsonValue click = (*doc)["click"];
    // A click of another type is ignored, and the ad is still shown without a click-through.
    if (click.isString()) a.click = resolve(click.asString(), answerAddress);
    JsonValue minSeconds = (*doc)["minSeconds"];
    a.minSeconds = clampMin(minSeconds.isNumber() ? minSeconds.asNumber() : defaultMinSeconds);
    a.kind = AdAnswer::Kind::Ad;
    return a;
}

AdAnswer AdServer::parseVast(std::string_view body, std::string_view answerAddress,
                             double defaultMinSeconds) {
    AdAnswer a;
    if (blank(body)) {
        a.kind = AdAnswer::Kind::Empty;
        return a;
    }
    pugi::xml_document doc;
    // No DOCTYPE or entity handling beyond the XML built-ins: pugixml never expands external
    // entities, so a hostile answer cannot make us read a file or the network.
    pugi::xml_parse_result parsed =
        doc.load_buffer(body.data(), body.size(), pugi::parse_default | pugi::parse_trim_pcdata);
    if (!parsed) return AdAnswer::bad(std::string("answer is not XML: ") + parsed.description());
    pugi::xml_node vast = doc.child("VAST");
    if (!vast) return AdAnswer::bad("answer is not VAST");
    pugi::xml_node ad = vast.child("Ad");
    if (!ad) {
        a.kind = AdAnswer::Kind::Empty;  // an empty VAST document is the standard "no fill"
        return a;
    }
    pugi::xml_node linear;
    // The first ad with an inline linear creative wins, so a wrapper listed before it does not
    // spoil the answer.
    for (; ad; ad = ad.next_sibling("Ad")) {
        pugi::xml_node inlineAd = ad.child("InLine");
        if (!inlineAd) continue;
        // The assignment in the condition leaves linear null when no creative matches. The break
        // leaves only this inner loop; the check after it ends the search through the ads.
        for (pugi::xml_node c : inlineAd.child("Creatives").children("Creative"))
            if ((linear = c.child("Linear"))) break;
        if (linear) break;
    }
    if (!linear) {
        // Only chooses the wording of the error, judged by the first ad; the answer is bad either
        // way.
        if (vast.child("Ad").child("Wrapper"))
            return AdAnswer::bad("VAST wrappers are not followed");
        return AdAnswer::bad("VAST ad without a linear creative");
    }
    // The first file the player can show: a progressive WebM or MP4 file within the video
    // size cap. A file without a type is taken only when no typed one plays, as its type is
    // a guess.
    std::string media;
    int w = 0, h = 0;
    for (bool untyped : {false, true}) {
        for (pugi::xml_node m : linear.child("MediaFiles").children("MediaFile")) {
            std::string type = lower(trim(m.attribute("type").as_string()));
            // child_value() returns the first text or CDATA content, so an address wrapped in
            // CDATA is read as well.
            std::string url = trim(m.child_value());
            if (url.empty() || !playable(m, type, untyped)) continue;
            media = url;
            w = m.attribute("width").as_int();
            h = m.attribute("height").as_int();
            break;
        }
        if (!media.empty()) break;
    }
    if (media.empty()) return AdAnswer::bad("VAST ad without media");
    a.creative = resolve(media, answerAddress);
    // Unlike in JSON, a missing or excessive size is no error: it stays 0, and AdLoader then
    // assumes 16:9.
    if (w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide) {
        a.width = w;
        a.height = h;
    }
    // clockTime() gives -1 for a missing or malformed duration, which becomes 0, the value for
    // unknown.
    a.duration = std::max(0.0, clockTime(trim(linear.child_value("Duration"))));
    std::string click = trim(linear.child("VideoClicks").child_value("ClickThrough"));
    if (!click.empty()) a.click = resolve(click, answerAddress);
    std::string skip = trim(linear.attribute("skipoffset").as_string());
    double minSeconds = defaultMinSeconds;
    // A percentage needs a known duration: "25%" of 60 seconds gives 15, as atof() stops at the
    // percent sign. With no duration, clockTime() refuses the text and the default stays.
    if (skip.ends_with("%") && a.duration > 0) {
        minSeconds = a.duration * std::atof(skip.c_str()) / 100.0;
    } else if (double t = clockTime(skip); t >= 0) {
        minSeconds = t;
    }
    a.minSeconds = clampMin(minSeconds);
    a.kind = AdAnswer::Kind::Ad;
    return a;
}

}  // namespace platform

#include "ui/outbound_links.h"

#include "platform/services/percent_encode.h"
#include "platform/services/settings.h"

namespace ui {

using platform::Settings;

std::string OutboundLinks::social() {
    return Settings::getString("links.social");
}
std::string OutboundLinks::developerPage() {
    return Settings::getString("links.developerPage");
}
std::string OutboundLinks::privacy() {
    return Settings::getString("links.privacy");
}
std::string OutboundLinks::webSite() {
    return Settings::getString("links.makerSite");
}
std::string OutboundLinks::storeDetails() {
    return Settings::getString("links.storeDetails");
}
std::string OutboundLinks::supportMail() {
    return Settings::getString("links.supportMail");
}

// Form encoding (a space becomes "+", "*" stays, "~" does not) with each "+" then written
// "%20" for mail programs: a space ends up as "%20" and a "+" typed in the text as "%2B", which
// is percent-encoding keeping "-._*".
std::string OutboundLinks::escape(std::string_view text) {
    return platform::percentEncode(text, "-._*");
}

std::string OutboundLinks::feedback(std::string_view title, std::string_view body) {
    return "mailto:" + supportMail() +
           "?subject=" + escape("Feedback for " + std::string(title) + " Gplay") +
           "&body=" + escape(body);
}

}  // namespace ui

#include "ui/outbound_links.h"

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

std::string OutboundLinks::escape(std::string_view text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string form;
    for (unsigned char c : text) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '*';
        if (keep) {
            form += static_cast<char>(c);
        } else if (c == ' ') {
            form += '+';
        } else {
            form += '%';
            form += kHex[c >> 4];
            form += kHex[c & 15];
        }
    }
    std::string out;
    for (char c : form) {
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}

std::string OutboundLinks::feedback(std::string_view title, std::string_view body) {
    return "mailto:" + supportMail() +
           "?subject=" + escape("Feedback for " + std::string(title) + " Gplay") +
           "&body=" + escape(body);
}

}  // namespace ui

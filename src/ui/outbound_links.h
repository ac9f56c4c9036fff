// The addresses the grown-ups' panels open, from the settings under "links." (the maker's social
// page, developer page, privacy page and web site, the store's details address to which an app
// identifier is appended, the support mailbox), and the feedback e-mail built from them.
#pragma once

#include <string>
#include <string_view>

namespace ui {

class OutboundLinks {
  public:
    static std::string social();
    static std::string developerPage();
    static std::string privacy();
    static std::string webSite();
    static std::string storeDetails();
    static std::string supportMail();

    // application/x-www-form-urlencoded (UTF-8 bytes; letters, digits and "-._*" stay, a space
    // becomes "+", everything else %XX), then every "+" written as "%20".
    static std::string escape(std::string_view text);
    // "mailto:" support "?subject=" escape("Feedback for " title " Gplay") "&body=" escape(body)
    static std::string feedback(std::string_view title, std::string_view body);
};

}  // namespace ui

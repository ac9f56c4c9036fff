// The 31 pictures of the cross-promotion list by role number (1 to 31; slot = role - 1) and the
// keys that name them in an app's entry: the first seven are the panel's own pictures, then
// frame and app alternate (even roles are the frames behind the icons, odd roles the apps).
#pragma once

#include <string>

namespace promo {

class PromoRoles {
  public:
    static constexpr int kCount = 31;
    static constexpr int kIcons = 12;

    // "image1Background" ... "image7MidTitle", then "image<n>GameBg" for even n and
    // "image<n>app<(n-5)/2>" for odd n; "" outside 1..31.
    static std::string roleKey(int role);
    static std::string downloadKey(int role) {
        return "image" + std::to_string(role) + "DownloadURL";
    }
    static std::string linkKey(int role) { return "image" + std::to_string(role) + "LinkURLGplay"; }

    // Icon k (0..11) shows the app of role 9 + 2k (on the frame of role 8 + 2k).
    static int iconRole(int k) { return 9 + 2 * k; }
};

}  // namespace promo

/*
 * Turns a role number into its picture's key: a table for the first seven, a computed name for the
 * rest.
 */
#include "promo/promo_roles.h"

#include <array>

namespace promo {

std::string PromoRoles::roleKey(int role) {
    static const std::array<const char*, 7> fixed{
        "image1Background",     "image2Header",    "image3CloseButton", "image4app1",
        "image5DownloadButton", "image6MidBanner", "image7MidTitle"};
    if (role < 1 || role > kCount) return {};
    if (role <= 7) return fixed[static_cast<size_t>(role - 1)];
    std::string key = "image" + std::to_string(role);
    // Role 9 gives "image9app2"; "app1" belongs to role 4, in the table.
    return role % 2 == 0 ? key + "GameBg" : key + "app" + std::to_string((role - 5) / 2);
}

}  // namespace promo

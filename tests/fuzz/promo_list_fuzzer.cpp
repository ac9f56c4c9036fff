// The cross-promotion list: whatever it holds, every picture name, version and app id it gives
// makes a cache file name that stays inside the data folder, the same one every time.
#include <string>

#include "fuzz_support.h"
#include "platform/services/data_folder.h"
#include "platform/services/json_value.h"
#include "promo/cache_file_name.h"
#include "promo/promo_roles.h"

using platform::DataFolder;
using platform::JsonValue;
using promo::CacheFileName;
using promo::PromoRoles;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto list = JsonValue::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!list) return 0;
    const std::string version = (*list)["lastNetworkUpdate"].text();
    auto apps = list->keys();
    apps.push_back("littleparrot");
    for (const auto& app : apps) {
        JsonValue entry = (*list)[app];
        for (int role = 1; role <= PromoRoles::kCount; ++role) {
            const std::string image = entry[PromoRoles::roleKey(role)].text();
            (void)entry[PromoRoles::downloadKey(role)].text();
            (void)entry[PromoRoles::linkKey(role)].text();
            const std::string file = CacheFileName::forImage(app, image, version);
            fuzz::require(DataFolder::isSafeName(file), "a cache file name stays in the folder");
            fuzz::require(file.size() <= 3 * (CacheFileName::kMaxPart + 9) + 8,
                          "a cache file name is bounded");
            fuzz::require(file == CacheFileName::forImage(app, image, version),
                          "the same list gives the same name");
        }
    }
    return 0;
}

// The settings file: whatever assets/settings.json holds, loading gives the values or the
// defaults with a warning, and range-checked reads stay in range.
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "platform/services/settings.h"

using platform::Settings;

// Feeds each input to Settings by two routes: as a file in the scratch folder, loaded and read
// under fixed keys, then as the text of one override. Settings is reached through static calls, so
// it is reset before the load and again at the end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog quiet;
    fuzz::emptyScratch();
    const auto file = fuzz::scratch() / "settings.json";
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // load opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Settings::reset();
    Settings::load(file);
    for (const char* key :
         {"web.connectTimeout", "web.totalTimeout", "web.maxRedirects", "web.maxBodyBytes",
          "images.maxPixels", "app.identifier", "a", "a.b", "a.0", "a.b.c.d"}) {
        // The default 5 is itself within 0 to 50, so falling back to it also passes.
        int i = Settings::getInt(key, 5, 0, 50);
        fuzz::require(i >= 0 && i <= 50, "a ranged int stays in range");
        double d = Settings::getFloat(key, 30, 0.001, 86400);
        fuzz::require(d >= 0.001 && d <= 86400, "a ranged number stays in range");
        (void)Settings::getInt(key, 0);
        (void)Settings::getFloat(key, 0);
        (void)Settings::getBool(key, false);
        (void)Settings::getString(key, "");
        (void)Settings::value(key).text();
    }
    // The same bytes as a --set override.
    std::string assignment(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 256));
    if (Settings::set(assignment)) {
        // For "a=3" the key read is "a"; with no '=', npos makes substr take the whole text.
        auto eq = assignment.find('=');
        (void)Settings::getFloat(assignment.substr(0, eq), 1, 0, 2);
    }
    Settings::reset();
    return 0;
}

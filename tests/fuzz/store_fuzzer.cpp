// The save and preference stores read any file without crashing, a value written is read back
// after a restart, and every value the store could read before the write is still there after.
#include <fstream>
#include <map>
#include <string>

#include "fuzz_support.h"
#include "platform/services/data_folder.h"
#include "platform/services/json_value.h"
#include "platform/services/preferences.h"
#include "platform/services/save_store.h"

using namespace platform;

namespace {

void writeFile(const std::filesystem::path& p, const std::uint8_t* data, std::size_t size) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog quiet;
    fuzz::emptyScratch();
    DataFolder::setOverride(fuzz::scratch());
    writeFile(fuzz::scratch() / "saves.json", data, size);
    writeFile(fuzz::scratch() / "prefs.json", data, size);
    SaveStore::reload();
    Preferences::reload();

    // What the stores make of the file's own keys before anything is written.
    std::map<std::string, int> numbers;
    std::map<std::string, std::string> texts;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto doc = JsonValue::parse(text); doc && doc->isObject())
        for (auto& key : doc->keys()) {
            if (SaveStore::hasKey(key)) numbers[key] = SaveStore::getInt(key);
            if (Preferences::hasKey(key)) texts[key] = Preferences::getString(key);
        }

    const std::string written = "fuzz.written";
    SaveStore::setInt(written, 42);
    Preferences::setString(written, "forty-two \xff");
    SaveStore::reload();
    Preferences::reload();

    fuzz::require(SaveStore::getInt(written) == 42, "a saved number reads back");
    fuzz::require(Preferences::hasKey(written), "a saved text reads back");
    for (auto& [key, value] : numbers)
        if (key != written)
            fuzz::require(SaveStore::getInt(key, value + 1) == value, "other numbers survive");
    for (auto& [key, value] : texts)
        if (key != written)
            fuzz::require(Preferences::getString(key) == value, "other texts survive");
    DataFolder::setOverride({});
    return 0;
}

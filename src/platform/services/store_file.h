// One JSON object of named values kept in a file of the data folder, shared by SaveStore and
// Preferences. It loads lazily, reloads when the data folder changes, writes the whole file
// atomically on every change, and sets a damaged file aside (name.damaged-<n>) so the game
// starts from an empty store instead of crashing.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class StoreFile {
  public:
    using Value = std::variant<long long, std::string>;

    explicit StoreFile(std::string fileName) : fileName_(std::move(fileName)) {}

    const Value* find(std::string_view key);
    void set(std::string_view key, Value value);
    bool erase(std::string_view key);
    // Forget what is in memory; the next access reads the file again.
    void unload() { loaded_ = false; }

  private:
    void ensureLoaded();
    void save();

    std::string fileName_;
    std::filesystem::path loadedFrom_;
    std::map<std::string, Value, std::less<>> values_;
    bool loaded_ = false;
};

}  // namespace platform

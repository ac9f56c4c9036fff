// One JSON object of named values kept in a file of the data folder, shared by SaveStore and
// Preferences. It loads lazily, reloads when the data folder changes, writes the whole file
// atomically on every change, and never loses what the file held:
// - a damaged file (not JSON, not an object, nested too deep, a directory, FIFO or device in
//   its place, larger than kMaxBytes) is set aside as name.damaged-<n> and the store starts
//   empty;
// - a file that is there but cannot be read (permissions, I/O error) is left alone: the game
//   plays with defaults in memory and writes nothing to it this run, since writing would
//   replace what it could not read;
// - a value of a type the store does not use (true, 1.5, null, a list) reads as absent, with
//   one warning, and is written back unchanged with the other values; a whole number written
//   as 2.0 is the number 2.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class StoreFile {
  public:
    using Value = std::variant<long long, std::string>;
    // Far more than the game writes (a few dozen short values).
    static constexpr std::size_t kMaxBytes = 1024 * 1024;

    explicit StoreFile(std::string fileName) : fileName_(std::move(fileName)) {}

    const Value* find(std::string_view key);
    void set(std::string_view key, Value value);
    bool erase(std::string_view key);
    // Forget what is in memory; the next access reads the file again.
    void unload() { loaded_ = false; }
    // For readers that found a value they cannot use: one warning per key and load.
    void reportUnusable(std::string_view key, std::string_view what);

  private:
    void ensureLoaded();
    void parse(const std::string& text);
    void save();

    std::string fileName_;
    std::filesystem::path loadedFrom_;
    std::map<std::string, Value, std::less<>> values_;
    // JSON text of the values of other types, written back as they were.
    std::map<std::string, std::string, std::less<>> foreign_;
    std::set<std::string, std::less<>> reported_;
    bool loaded_ = false;
    bool keepOffDisk_ = false;
};

}  // namespace platform

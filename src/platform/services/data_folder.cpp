/*
 * Turns plain file names into paths inside one folder and does the reading, writing and removing
 * there. Each operation on a name first passes through fileFor, which refuses an unsafe name
 * before the folder is looked up. path() then picks the override or the user's folder, creates it
 * if needed, and clears old temporaries the first time it meets that folder. Reading is left to
 * RegularFile and writing to AtomicFile. The override and the list of cleaned folders are function
 * statics that last as long as the process.
 */
#include "platform/services/data_folder.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <system_error>

#include "platform/core/log.h"
#include "platform/services/atomic_file.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

// An empty path means no override. As a function static it is built on first use, whatever order
// other statics start in.
fs::path& overrideStore() {
    static fs::path p;
    return p;
}

// A relative XDG_DATA_HOME is passed over and HOME is tried next, so the saves never depend on the
// working directory here. XDG_DATA_HOME=/data gives /data/littleparrot.
fs::path userFolder() {
#if defined(__linux__) && !defined(__ANDROID__)
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "littleparrot";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "littleparrot";
#endif
    // SDL allocates the string, so it is copied into a path before SDL_free.
    if (char* pref = SDL_GetPrefPath("littleparrot", "Little Parrot")) {
        fs::path p(pref);
        SDL_free(pref);
        return p;
    }
    return fs::path("littleparrot-data");
}

// The full path of a file name, or none (logged) when the name could leave the folder.
std::optional<fs::path> fileFor(std::string_view name) {
    if (!DataFolder::isSafeName(name)) {
        Log::warning("refused data file name \"" + std::string(name) + "\"");
        return std::nullopt;
    }
    // With an absolute right side, operator/ would drop the folder; the check above has already
    // refused any name with a separator.
    return DataFolder::path() / std::string(name);
}

std::optional<std::string> readAll(std::string_view name) {
    auto path = fileFor(name);
    if (!path) return std::nullopt;
    FileContents file = RegularFile::read(*path, DataFolder::kMaxFileBytes);
    if (file.ok()) return std::move(file.data);
    // A missing file is an ordinary answer and stays silent; other failures are logged.
    if (file.status != FileContents::Status::Missing)
        Log::warning("cannot read data file " + std::string(name) + " (" + file.problem + ")");
    return std::nullopt;
}

// ".<name>.tmp-XXXXXX", AtomicFile's temporary naming.
bool isOurTemporary(const std::string& name) {
    auto at = name.rfind(".tmp-");
    // ".a.tmp-Xy12Zw" has 13 characters and at = 2, leaving 11: five for ".tmp-" and six random
    // ones. at > 1 asks for a real name between the leading dot and the suffix.
    return name.size() > 1 && name[0] == '.' && at != std::string::npos && at > 1 &&
           name.size() - at == 11;
}

// A write killed between creating its temporary and renaming it leaves the temporary behind;
// clear them when a folder is first used. Only old ones: a second copy of the game may be in
// the middle of a write right now.
void removeStaleTemporaries(const fs::path& dir) {
    static std::vector<fs::path> cleaned;
    for (auto& d : cleaned)
        if (d == dir) return;
    // Recorded before the scan, so a folder that cannot be listed is not tried again on every
    // call.
    cleaned.push_back(dir);
    std::error_code ec;
    const auto cutoff = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    int removed = 0;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        // Kept apart from ec, which ends the loop: one entry that vanishes or cannot be read is
        // only skipped.
        std::error_code entryError;
        // When last_write_time fails it returns the smallest time, which gets past the cutoff
        // test, so entryError has to be looked at after it.
        if (!isOurTemporary(it->path().filename().string()) || !it->is_regular_file(entryError) ||
            it->last_write_time(entryError) > cutoff || entryError)
            continue;
        if (fs::remove(it->path(), entryError)) ++removed;
    }
    if (removed > 0)
        Log::info("removed " + std::to_string(removed) + " unfinished temporary file" +
                  (removed == 1 ? "" : "s") + " from " + dir.string());
}

}  // namespace

fs::path DataFolder::path() {
    fs::path dir = overrideStore().empty() ? userFolder() : overrideStore();
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        // Only logged: the path is returned all the same, and the file operations that follow
        // report their own failures.
        if (ec) Log::warning("could not create data folder " + dir.string() + ": " + ec.message());
    }
    removeStaleTemporaries(dir);
    return dir;
}

void DataFolder::setOverride(fs::path dir) {
    overrideStore() = std::move(dir);
}

bool DataFolder::isSafeName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Read as unsigned, so UTF-8 bytes from 0x80 up are not negative and do not fall under the
    // control character test.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

bool DataFolder::exists(std::string_view name) {
    auto file = fileFor(name);
    std::error_code ec;
    return file && fs::is_regular_file(*file, ec);
}

FileContents DataFolder::read(std::string_view name, std::size_t maxBytes) {
    auto file = fileFor(name);
    if (!file) {
        FileContents refused;
        // Unreadable rather than Missing, so a caller does not take a refused name for a file that
        // is yet to be made.
        refused.status = FileContents::Status::Unreadable;
        refused.problem = "not a plain file name";
        return refused;
    }
    return RegularFile::read(*file, maxBytes);
}

std::optional<std::string> DataFolder::readText(std::string_view name) {
    return readAll(name);
}

std::optional<std::vector<std::uint8_t>> DataFolder::readBytes(std::string_view name) {
    auto data = readAll(name);
    if (!data) return std::nullopt;
    return std::vector<std::uint8_t>(data->begin(), data->end());
}

bool DataFolder::writeText(std::string_view name, std::string_view text) {
    auto file = fileFor(name);
    return file && AtomicFile::write(*file, text);
}

bool DataFolder::writeBytes(std::string_view name, std::span<const std::uint8_t> bytes) {
    return writeText(name,
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool DataFolder::writeCache(std::string_view name, std::span<const std::uint8_t> bytes) {
    auto file = fileFor(name);
    return file &&
           AtomicFile::write(
               *file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
               false);
}

bool DataFolder::remove(std::string_view name) {
    auto file = fileFor(name);
    if (!file) return false;
    std::error_code ec;
    // Removing a file that is not there sets no error, which is why the result comes from ec and
    // not from the return value.
    fs::remove(*file, ec);
    if (ec) Log::warning("could not remove " + file->string() + ": " + ec.message());
    return !ec;
}

}  // namespace platform

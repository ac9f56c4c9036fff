/*
 * Turns the progress record into CSV text and puts it on disk. Both ways of saving go through
 * recordText, which opens the store only for reading and hands it to csv, and csv builds the whole
 * text in memory in the order the store gives the questions. A target is touched only once that
 * text is complete, so a record that cannot be read leaves existing files as they were. No state
 * is kept between calls.
 */
#include "progress/progress_export.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "games/activity_list.h"
#include "platform/services/atomic_file.h"
#include "platform/services/regular_file.h"

namespace progress {
namespace fs = std::filesystem;

// An entry with an empty progress name is passed over, so activity 7 without one comes out as
// "activity 7" and the column is never blank.
std::string ProgressExport::activityName(int activity) {
    for (auto& a : games::kActivityList)
        if (a.number == activity && !a.progress.name.empty()) return std::string(a.progress.name);
    return "activity " + std::to_string(activity);
}

// Inner quotes are doubled inside the outer pair: 5" tall becomes "5"" tall". Line breaks stay as
// they are, since the quotes keep them within one field.
std::string ProgressExport::field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::optional<std::string> ProgressExport::csv(ProgressStore& store, std::string* error) {
    std::string out = std::string(kHeader) + "\r\n";
    const bool ok = store.eachQuestion([&out](const StoredQuestion& s) {
        const auto& q = s.question;
        std::string chosen;
        for (auto& c : q.choices) chosen += (chosen.empty() ? "" : " ") + c;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", q.seconds);
        out += field(q.at.iso8601()) + "," + field(activityName(q.question.activity)) + "," +
               field(q.question.asked) + "," + field(q.question.answer) + "," + field(chosen) +
               "," + (q.firstRight ? "yes" : "no") + "," + seconds + "\r\n";
        // Returning false would end the walk early and eachQuestion would still report success, so
        // the file would be short without an error.
        return true;
    });
    // The rows gathered before a read error are dropped, so part of a record never passes for all
    // of it.
    if (!ok) {
        if (error) *error = store.problem();
        return std::nullopt;
    }
    return out;
}

namespace {

// The CSV text of the record file, or none with `error`.
std::optional<std::string> recordText(const fs::path& record, std::string* error) {
    std::error_code ec;
    // Only a name with nothing at it counts as an empty record. A dangling link is not not_found
    // here, because the link itself is looked at; openToRead then refuses it and the caller gets
    // an error.
    if (fs::symlink_status(record, ec).type() == fs::file_type::not_found)
        return std::string(ProgressExport::kHeader) + "\r\n";  // nothing recorded yet
    ProgressStore store;
    if (!store.openToRead(record)) {
        if (error) *error = "cannot read the progress record " + record.filename().string();
        return std::nullopt;
    }
    return ProgressExport::csv(store, error);
}

}  // namespace

// The file named on the command line is what the caller asked for: it is replaced, atomically,
// as any tool writing to a named output does. Only the dated names the screen picks itself must
// never take another file's place.
bool ProgressExport::write(const fs::path& record, const fs::path& target, std::string* error) {
    const auto text = recordText(record, error);
    if (!text) return false;
    if (!platform::AtomicFile::write(target, *text)) {
        if (error) *error = "cannot write " + target.string();
        return false;
    }
    return true;
}

fs::path ProgressExport::saveDated(const fs::path& record, const fs::path& folder,
                                   const std::string& date, std::string* error) {
    const auto text = recordText(record, error);
    if (!text) return {};
    // The text is read once, whatever number the name ends up with; the callback only turns a
    // number into a path.
    fs::path written =
        platform::AtomicFile::writeNew([&](int n) { return folder / datedName(date, n); }, *text);
    if (written.empty() && error) *error = "cannot write in " + folder.string();
    return written;
}

fs::path ProgressExport::documentsFolder() {
    const char* home = std::getenv("HOME");
    // Without HOME the current folder stands in. A "$HOME/..." value below then becomes relative
    // and is skipped by the test for a leading slash.
    const fs::path homeDir = home && *home ? fs::path(home) : fs::path(".");
    std::error_code ec;
    auto usable = [&ec](const fs::path& p) { return !p.empty() && fs::is_directory(p, ec); };
    if (const char* docs = std::getenv("XDG_DOCUMENTS_DIR"); docs && *docs && usable(docs))
        return docs;
    // ~/.config/user-dirs.dirs holds lines like XDG_DOCUMENTS_DIR="$HOME/Documents".
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const fs::path dirs =
        (config && *config ? fs::path(config) : homeDir / ".config") / "user-dirs.dirs";
    auto file = platform::RegularFile::read(dirs, 64 * 1024);
    if (file.ok()) {
        std::size_t at = 0;
        while (at < file.data.size()) {
            std::size_t end = file.data.find('\n', at);
            if (end == std::string::npos) end = file.data.size();
            std::string line = file.data.substr(at, end - at);
            at = end + 1;
            const std::string key = "XDG_DOCUMENTS_DIR=\"";
            // A line holding only the key passes this test, as its one quote both opens and
            // closes. The length below then wraps around, substr yields an empty value, and the
            // next check skips it.
            if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
            std::string value = line.substr(key.size(), line.size() - key.size() - 1);
            if (value.rfind("$HOME", 0) == 0) value = homeDir.string() + value.substr(5);
            if (value.empty() || value[0] != '/') continue;
            // A value naming the home folder itself is passed over, which still gives ~/Documents
            // its chance after the loop.
            if (usable(value) && fs::path(value) != homeDir) return value;
        }
    }
    if (usable(homeDir / "Documents")) return homeDir / "Documents";
    return homeDir;
}

std::string ProgressExport::datedName(const std::string& date, int n) {
    return "little-parrot-progress-" + date + (n == 1 ? std::string() : "-" + std::to_string(n)) +
           ".csv";
}

}  // namespace progress

// The progress record as a CSV file a grown-up can open in a spreadsheet: a header row, then
// one row per recorded question, oldest first, with its time in ISO 8601 with the offset from
// UTC. Written atomically: the grown-ups' screen saves it in the documents folder under a dated
// name, never over a file already there; --export-progress writes it where it is told.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "progress/progress_store.h"

namespace progress {

class ProgressExport {
  public:
    static constexpr const char* kHeader =
        "time,activity,asked,right answer,answers chosen,right at first try,seconds after the "
        "question";

    // The whole CSV text of the record, or none when it cannot be read (`error` says why).
    static std::optional<std::string> csv(ProgressStore& store, std::string* error = nullptr);
    // Reads the record file and writes the CSV to `target` (replacing a file there); false
    // with `error` on failure.
    static bool write(const std::filesystem::path& record, const std::filesystem::path& target,
                      std::string* error);
    // Writes it in `folder` under datedName(date, 1), or the next name free when the file is
    // put in place; the name written, or empty with `error`.
    static std::filesystem::path saveDated(const std::filesystem::path& record,
                                           const std::filesystem::path& folder,
                                           const std::string& date, std::string* error);

    // The user's documents folder (XDG_DOCUMENTS_DIR, then user-dirs.dirs), else home.
    static std::filesystem::path documentsFolder();
    // "little-parrot-progress-2026-12-25.csv" for n 1, then "...-2.csv", "...-3.csv".
    static std::string datedName(const std::string& date, int n);

    static std::string activityName(int activity);
    // One CSV field: quoted when it holds a comma, a quote or a line break.
    static std::string field(const std::string& text);
};

}  // namespace progress

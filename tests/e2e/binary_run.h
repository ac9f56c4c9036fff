// Runs the real littleparrot binary with a command line and collects its output (stdout and
// stderr, in order) line by line, with its exit code. Scripts are written to a fresh folder that
// the run owns and removes.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/command_output.h"

struct BinaryRun {
    int exitCode = -1;
    std::vector<std::string> lines;
    std::string output;  // every line, joined

    int count(const std::string& text) const {
        int n = 0;
        for (auto& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }
    bool has(const std::string& text) const { return count(text) > 0; }
    // The lines that begin with `prefix`, in order.
    std::vector<std::string> starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (auto& l : lines)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    // Index of the first line at or after `from` that contains `text`, or -1.
    int find(const std::string& text, int from = 0) const {
        for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i)
            if (lines[i].find(text) != std::string::npos) return i;
        return -1;
    }
};

class BinaryFolder {
  public:
    explicit BinaryFolder(const std::string& tag) {
        path_ =
            std::filesystem::temp_directory_path() / ("lp-" + tag + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_ / "data");
    }
    ~BinaryFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name) << text;
        return path_ / name;
    }
    std::string dataDir() const { return (path_ / "data").string(); }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// `prefix` goes before the binary: variables ("LP_ASSET_DIR=..."), a wrapper ("timeout 60").
inline BinaryRun runBinary(const std::string& arguments, const std::string& prefix = "") {
    CommandOutput out =
        runCommand(prefix + " " + std::string(LP_BINARY) + " " + arguments + " 2>&1");
    BinaryRun run;
    run.exitCode = out.exitCode;
    run.lines = std::move(out.lines);
    for (auto& l : run.lines) run.output += l + "\n";
    return run;
}

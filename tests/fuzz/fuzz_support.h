// Shared bits of the fuzz targets. Each target is one LLVMFuzzerTestOneInput; built with clang
// and -fsanitize=fuzzer it is a libFuzzer binary (make fuzz), built by the normal build it is
// linked with corpus_runner.cpp and replays its seed corpus as a test (make test).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/log.h"

namespace fuzz {

// A property the reader must keep; a broken one is a finding, like a crash.
inline void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz property broken: %s\n", what);
        std::abort();
    }
}

// One private folder for the run, emptied before each input.
inline const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        std::string p = (std::filesystem::temp_directory_path() / "lp-fuzz-XXXXXX").string();
        if (!::mkdtemp(p.data())) std::abort();
        return std::filesystem::path(p);
    }();
    return dir;
}

inline void emptyScratch() {
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(scratch(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

// Readers log a warning for every damaged input; millions of those would only slow the run.
struct QuietLog {
    platform::Log::Capture capture;
};

}  // namespace fuzz

// Reading a whole file that the game does not control (saves, settings, caches, feeds on
// disk) without trusting what is at the path: only a regular file is read, never a directory,
// FIFO or device (a symlink to /dev/zero included), and never more than a cap, so nothing
// there can hang the start or fill memory. Every outcome is a value, never an exception.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

struct FileContents {
    enum class Status {
        Ok,
        Missing,     // nothing at the path (also a dangling symlink)
        NotAFile,    // a directory, FIFO, socket or device
        TooLarge,    // larger than the cap
        Unreadable,  // there, but the system refuses to read it (permissions, I/O error)
    };
    Status status = Status::Missing;
    std::string data;     // the whole file, when Ok
    std::string problem;  // one line for the log, when neither Ok nor Missing

    bool ok() const { return status == Status::Ok; }
};

class RegularFile {
  public:
    static FileContents read(const std::filesystem::path& path, std::size_t maxBytes);
};

}  // namespace platform

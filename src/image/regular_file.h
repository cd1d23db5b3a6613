#pragma once

#include <cstddef>
#include <string>
#include <system_error>

namespace r4 {

// What a path turned out to be when it was opened for reading.
enum class FileKind { Regular, Folder, Fifo, Device, Socket, Other };

struct RegularFileContent {
    std::string bytes;                  // the file's first bytes, up to the limit asked for
    FileKind kind = FileKind::Regular;  // anything else: nothing was read
    std::error_code error;              // the system's failure, with its own code and words
    bool openFailed = false;            // the failure was in opening the file
};

// Reads up to `limit` bytes of a regular file. Opened so that a FIFO without a writer or a
// device cannot hold the caller up, and its kind checked before anything is read. `path` is
// the system's bytes on POSIX and UTF-8 on Windows.
RegularFileContent readRegularFile(const std::string& path, std::size_t limit);

// `path` from the root when it was given relative to the current folder, since such a name
// means another file once the program runs elsewhere; as it is when that cannot be told.
// Same encoding as above.
std::string wholePath(const std::string& path);

}  // namespace r4

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace r4 {

// Replaces the file at `path` with `size` bytes. `path` is taken as the system's bytes, with
// no assumption about their encoding.
//
// - A symbolic link is followed, and the file it points to is replaced; the link stays.
// - A regular file (or a new name): the bytes go to a new file in the same folder, created
//   0600, flushed to disk, given the old file's permissions and owner and renamed over it
//   only when complete. A failure leaves any older file as it was and no temporary file.
// - An existing target that is not a regular file (a device, /dev/stdout, a FIFO) is
//   written in place, with no temporary file and no rename; a folder is refused (EISDIR).
// - An existing file the user may not write is refused as cp refuses it, and so is a folder
//   the user may not write into; the reason then says which of the two. (The superuser may
//   write anything, as with cp.)
// - Going over a file-size limit is an ordinary error ("File too large"), provided the
//   process ignores SIGXFSZ, as r4irev and r4irev-cli do.
//
// Returns an empty string on success, otherwise the reason.
std::string replaceFile(const std::string& path, const void* data, std::size_t size);

// Whether replaceFile(path, ...) can be expected to succeed, asked before the work that makes
// the bytes (a read from the panel), so that work is not lost on an output that cannot take
// them. Refused: a folder; a new name in a folder that is missing or that the user may not
// write into; a file the user may not write; a FIFO that no program reads (opened without
// waiting: a write to it would wait for ever); a device that refuses writing (/dev/full).
//
// A FIFO found with a reader is kept open for writing until the check is destroyed: its
// reader sees the end of the data only when the last writer closes, so it is still there for
// the write that follows. Keep the check until the bytes have been written.
class OutputCheck {
  public:
    explicit OutputCheck(const std::string& path);
    ~OutputCheck();
    OutputCheck(const OutputCheck&) = delete;
    OutputCheck& operator=(const OutputCheck&) = delete;

    bool writable() const { return error_.empty(); }
    // Why not, in the words replaceFile would use; empty when writable.
    const std::string& error() const { return error_; }

  private:
    std::string error_;
    std::intptr_t held_ = -1;  // the FIFO's write end
};

// A new file that takes `size` bytes, for keeping data whose save failed: named after
// `target` with ".rescue" before its ".k4" (then ".rescue-2", ...), beside it when its folder
// takes a new file, otherwise in the system's temporary folder. Never replaces a file.
// Returns the new file's path; empty when nothing could be written anywhere.
std::string saveRescueCopy(const std::string& target, const void* data, std::size_t size);

}  // namespace r4

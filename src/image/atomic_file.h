#pragma once

#include <cstddef>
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

}  // namespace r4

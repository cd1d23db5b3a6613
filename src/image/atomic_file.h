#pragma once

#include <cstddef>
#include <string>

namespace r4 {

// Replaces the file at `path` with `size` bytes. The bytes go to a new file in the same
// folder, flushed to disk, that takes the old file's name only when complete; a replaced
// file keeps its permissions. A failure leaves any older file as it was and no temporary
// file behind. Returns an empty string on success, otherwise the system's reason.
std::string replaceFile(const std::string& path, const void* data, std::size_t size);

}  // namespace r4

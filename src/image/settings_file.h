#pragma once

#include <string>

#include "image/image.h"

namespace r4 {

// Outcome of reading a settings file against the image currently held.
enum class LoadStatus { Loaded, ReadError, WrongCode };

// Reads a settings file into `image`. The image changes only when the file has at least
// 32768 bytes and its access code word equals the one `image` holds; a longer file gives
// its first 32768 bytes. `path` is the system's bytes, in whatever encoding they are.
// Anything but a regular file (a folder, a FIFO, a device) is refused at once, without
// waiting for data that may never come.
LoadStatus loadSettingsFile(const std::string& path, Image& image);

// The same; on ReadError, `reason` says why when the system or the file's kind told it
// (empty for a file that is merely too short).
LoadStatus loadSettingsFile(const std::string& path, Image& image, std::string& reason);

// The user's message for a failed load: "Ошибка чтения" or "Не тот код доступа".
std::string loadStatusMessage(LoadStatus status);

// The same followed by ": " and `reason` when there is one ("Ошибка чтения: это папка").
std::string loadStatusMessage(LoadStatus status, const std::string& reason);

// Writes all 32768 bytes to `path` through replaceFile (atomic_file.h): a failure never
// leaves a truncated file, a link's target is replaced, a device is written in place.
// Returns an empty string on success, otherwise the reason.
std::string saveSettingsFile(const std::string& path, const Image& image);

}  // namespace r4

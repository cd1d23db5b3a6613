#pragma once

#include <string>

#include "image/image.h"

namespace r4 {

// Outcome of reading a settings file against the image currently held.
enum class LoadStatus { Loaded, ReadError, WrongCode };

// Reads a settings file into `image`. The image changes only when the file has at least
// 32768 bytes and its access code word equals the one `image` holds; a longer file gives
// its first 32768 bytes.
LoadStatus loadSettingsFile(const std::string& path, Image& image);

// The user's message for a failed load: "Ошибка чтения" or "Не тот код доступа".
std::string loadStatusMessage(LoadStatus status);

// Writes all 32768 bytes to `path`. The bytes go to a temporary file in the same folder
// that replaces `path` only once it is complete, so a failure never leaves a truncated
// file. Returns an empty string on success, otherwise the system's reason.
std::string saveSettingsFile(const std::string& path, const Image& image);

}  // namespace r4

#pragma once

// Paths are UTF-8 in the program and UTF-16 at the system's door (Windows only).
#include <windows.h>

#include <string>

namespace r4 {

// `text` as UTF-16; false when it is not UTF-8.
inline bool widen(const std::string& text, std::wstring& wide) {
    wide.clear();
    if (text.empty()) return true;
    const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                           static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0) return false;
    wide.resize(static_cast<std::size_t>(size));
    return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                 static_cast<int>(text.size()), wide.data(), size) == size;
}

}  // namespace r4

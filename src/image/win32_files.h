#pragma once

// Files on Windows: paths are UTF-8 in the program and UTF-16 at the system's door.
#include <windows.h>

#include <algorithm>
#include <cstddef>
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

// `wide` as UTF-8.
inline std::string narrow(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                          nullptr, nullptr);
    return text;
}

// Writes all `count` bytes to `to`; false with the system's error set when it cannot.
inline bool writeAll(HANDLE to, const char* from, std::size_t count) {
    while (count > 0) {
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
        DWORD n = 0;
        if (!::WriteFile(to, from, part, &n, nullptr)) return false;
        if (n == 0) {
            ::SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        from += n;
        count -= n;
    }
    return true;
}

}  // namespace r4

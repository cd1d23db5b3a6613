// Code page 1251 through the system's converters: UTF-8 to UTF-16 to 1251.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <system_error>

#include "textout/cp1251.h"

namespace r4 {

namespace {

// The offset in `text` of the first UTF-8 sequence that is malformed or has no code page 1251
// form; found one character at a time, only after a conversion has failed.
std::size_t firstFailure(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const int size = static_cast<int>(std::min(length, text.size() - at));
        wchar_t wide[2];
        const int n =
            ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data() + at, size, wide, 2);
        char narrow[2];
        BOOL substituted = FALSE;
        if (n <= 0 ||
            ::WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, wide, n, narrow, 2, nullptr,
                                  &substituted) != 1 ||
            substituted)
            return at;
        at += static_cast<std::size_t>(size);
    }
    return text.size();
}

}  // namespace

Cp1251Conversion utf8ToCp1251(const std::string& text) {
    Cp1251Conversion result;
    if (text.empty()) return result;
    const int inSize = static_cast<int>(text.size());
    std::wstring wide(text.size(), L'\0');
    const int wideSize = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), inSize,
                                               wide.data(), inSize);
    DWORD error = wideSize > 0 ? 0 : ::GetLastError();
    if (error == 0) {
        // No best fit: a character without its own code is reported, never approximated.
        result.bytes.resize(static_cast<std::size_t>(wideSize));
        BOOL substituted = FALSE;
        const int n = ::WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, wide.data(), wideSize,
                                            result.bytes.data(), wideSize, nullptr, &substituted);
        if (n <= 0)
            error = ::GetLastError();
        else if (substituted)
            error = ERROR_NO_UNICODE_TRANSLATION;
        else
            result.bytes.resize(static_cast<std::size_t>(n));
    }
    if (error != 0) {
        result.error = std::system_category().message(static_cast<int>(error));
        result.failedAt = firstFailure(text);
        result.bytes.clear();
    }
    return result;
}

}  // namespace r4

// The atomic writer on Windows: a new file beside the target, flushed, moved over it.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>

#include "image/atomic_file.h"
#include "image/win32_files.h"

namespace r4 {

namespace {

std::string reason(DWORD error) { return std::system_category().message(static_cast<int>(error)); }

// Creates a new file beside `target`; INVALID_HANDLE_VALUE with the error left for
// GetLastError.
HANDLE createTemporary(const std::filesystem::path& target, std::wstring& name) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = L".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring leaf = L"." + target.filename().wstring() + L"." +
                                  std::to_wstring(::GetCurrentProcessId()) + L"." +
                                  std::to_wstring(counter++) + L".tmp";
        name = (folder / leaf).wstring();
        const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    ::SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

// The new file takes the folder's default security, as any file created there would; a
// read-only target is refused rather than replaced.
std::string replaceFile(const std::string& path, const void* data, std::size_t size) {
    std::wstring target;
    if (!widen(path, target)) return reason(ERROR_NO_UNICODE_TRANSLATION);
    // MoveFileEx would replace a read-only file on some systems; it is refused on every one.
    if (const DWORD attributes = ::GetFileAttributesW(target.c_str());
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return reason(ERROR_ACCESS_DENIED);
    std::wstring temporary;
    const HANDLE file = createTemporary(std::filesystem::path(target), temporary);
    if (file == INVALID_HANDLE_VALUE) return reason(::GetLastError());

    DWORD error = 0;
    if (!writeAll(file, static_cast<const char*>(data), size) || !::FlushFileBuffers(file))
        error = ::GetLastError();
    if (!::CloseHandle(file) && error == 0) error = ::GetLastError();
    if (error == 0 && !::MoveFileExW(temporary.c_str(), target.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = ::GetLastError();
    if (error != 0) {
        ::DeleteFileW(temporary.c_str());
        return reason(error);
    }
    return {};
}

}  // namespace r4

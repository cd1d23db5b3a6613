// The atomic writer on Windows: a new file beside the target, flushed, moved over it.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "image/atomic_file.h"
#include "image/rescue_name.h"
#include "image/win32_files.h"

namespace r4 {

namespace {

std::string reason(DWORD error) { return std::system_category().message(static_cast<int>(error)); }

// Creates a new file beside `target`; INVALID_HANDLE_VALUE with the error left for
// GetLastError.
HANDLE createTemporary(const std::filesystem::path& target, std::wstring& name,
                       DWORD flags = FILE_ATTRIBUTE_NORMAL) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = L".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring leaf = L"." + target.filename().wstring() + L"." +
                                  std::to_wstring(::GetCurrentProcessId()) + L"." +
                                  std::to_wstring(counter++) + L".tmp";
        name = (folder / leaf).wstring();
        const HANDLE file =
            ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, flags, nullptr);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    ::SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

// Why no new file can be made in `folder` (empty: the current one), found by making one that
// goes away when closed; empty when one can.
std::string folderRefusal(const std::filesystem::path& target) {
    std::wstring probe;
    const HANDLE file = createTemporary(target, probe, FILE_FLAG_DELETE_ON_CLOSE);
    if (file == INVALID_HANDLE_VALUE) return reason(::GetLastError());
    ::CloseHandle(file);
    return {};
}

}  // namespace

// A folder and a read-only file are refused as replaceFile refuses them, and so is a folder
// that takes no new file. Windows has no FIFOs of the POSIX kind, and devices ("NUL") are
// opened when written.
OutputCheck::OutputCheck(const std::string& path) {
    std::wstring target;
    if (path.empty()) {
        error_ = reason(ERROR_FILE_NOT_FOUND);
        return;
    }
    if (!widen(path, target)) {
        error_ = reason(ERROR_NO_UNICODE_TRANSLATION);
        return;
    }
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error_ = "это папка";
        return;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        error_ = reason(ERROR_ACCESS_DENIED);
        return;
    }
    error_ = folderRefusal(std::filesystem::path(target));
}

OutputCheck::~OutputCheck() = default;

std::string saveRescueCopy(const std::string& target, const void* data, std::size_t size) {
    const std::size_t slash = target.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
    const std::string temporary = length > 0 ? narrow(std::wstring(buffer, length)) : ".\\";
    std::vector<std::pair<std::string, std::string>> places;
    if (!leaf.empty()) places.emplace_back(folder, leaf);
    if (!leaf.empty()) places.emplace_back(temporary, leaf);
    places.emplace_back(temporary, "r4irev");  // a name too long for the system
    for (const auto& [where, name] : places) {
        for (int n = 1; n <= 100; ++n) {
            const std::string path = where + rescueLeaf(name, n);
            std::wstring wide;
            if (!widen(path, wide)) break;
            const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                              FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_EXISTS) continue;
            if (file == INVALID_HANDLE_VALUE) break;
            const bool written =
                writeAll(file, static_cast<const char*>(data), size) && ::FlushFileBuffers(file);
            if (::CloseHandle(file) && written) return path;
            ::DeleteFileW(wide.c_str());
            break;
        }
    }
    return {};
}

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

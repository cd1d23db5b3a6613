#include <windows.h>

#include <algorithm>

#include "image/regular_file.h"
#include "image/win32_files.h"

namespace r4 {

namespace {

std::error_code lastError() { return {static_cast<int>(::GetLastError()), std::system_category()}; }

// A disk file or a folder, a pipe, or a character device (NUL, CON, a COM port).
FileKind kindOf(HANDLE file, std::error_code& error) {
    const DWORD type = ::GetFileType(file);
    if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) {
        error = lastError();
        return FileKind::Other;
    }
    if (type == FILE_TYPE_PIPE) return FileKind::Fifo;
    if (type == FILE_TYPE_CHAR) return FileKind::Device;
    if (type != FILE_TYPE_DISK) return FileKind::Other;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info)) {
        error = lastError();
        return FileKind::Other;
    }
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::Folder
                                                                   : FileKind::Regular;
}

}  // namespace

RegularFileContent readRegularFile(const std::string& path, std::size_t limit) {
    RegularFileContent result;
    std::wstring wide;
    if (!widen(path, wide)) {
        result.error = {ERROR_NO_UNICODE_TRANSLATION, std::system_category()};
        result.openFailed = true;
        return result;
    }
    // Backup semantics open a folder too, so that it is named as one; binary, as every
    // handle is.
    const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        result.error = lastError();
        result.openFailed = true;
        return result;
    }
    result.kind = kindOf(file, result.error);
    if (!result.error && result.kind == FileKind::Regular) {
        result.bytes.resize(limit);
        std::size_t done = 0;
        while (done < limit) {
            const DWORD part = static_cast<DWORD>(std::min<std::size_t>(limit - done, 1u << 30));
            DWORD n = 0;
            if (!::ReadFile(file, result.bytes.data() + done, part, &n, nullptr)) {
                result.error = lastError();
                break;
            }
            if (n == 0) break;
            done += n;
        }
        result.bytes.resize(done);
    }
    ::CloseHandle(file);
    return result;
}

std::string wholePath(const std::string& path) {
    std::wstring wide;
    if (path.empty() || !widen(path, wide)) return path;
    const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring whole(size, L'\0');
    const DWORD written = ::GetFullPathNameW(wide.c_str(), size, whole.data(), nullptr);
    if (written == 0 || written >= size) return path;
    whole.resize(written);
    return narrow(whole);
}

}  // namespace r4

#include <windows.h>
// io.h after windows.h, as the rest of the Windows files.
#include <io.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <system_error>

#include "app/cli_system.h"
#include "image/win32_files.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace r4 {

namespace {

// Volume serial number and file index: what tells two names of one file apart on Windows.
std::optional<FileIdentity> identityOf(HANDLE file) {
    if (file == INVALID_HANDLE_VALUE || file == nullptr || ::GetFileType(file) != FILE_TYPE_DISK)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info)) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

std::atomic<void (*)()> interruptHandler{nullptr};

// Runs on a thread the console starts; TRUE keeps the program running.
BOOL WINAPI onConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    if (void (*handler)() = interruptHandler.load(); handler != nullptr) handler();
    return TRUE;
}

}  // namespace

std::optional<FileIdentity> fileIdentity(const std::string& path) {
    std::wstring wide;
    if (!widen(path, wide)) return std::nullopt;
    // No access asked for: only the file's identity is read. Backup semantics reach folders.
    const HANDLE file =
        ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    const std::optional<FileIdentity> identity = identityOf(file);
    ::CloseHandle(file);
    return identity;
}

std::optional<FileIdentity> standardOutputIdentity() {
    return identityOf(::GetStdHandle(STD_OUTPUT_HANDLE));
}

std::string writeStandardOutput(const std::string& bytes) {
    if (!writeAll(::GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), bytes.size()))
        return std::system_category().message(static_cast<int>(::GetLastError()));
    return {};
}

// A console that takes the progress line's escape sequences (Windows 10 and later).
void keepRunningOverFileSizeLimit() {}

bool standardErrorIsTerminal() {
    if (::_isatty(::_fileno(stderr)) == 0) return false;
    const HANDLE console = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    return ::GetConsoleMode(console, &mode) &&
           ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

void writeStandardErrorNow(const char* text, std::size_t size) {
    writeAll(::GetStdHandle(STD_ERROR_HANDLE), text, size);
}

InterruptScope::InterruptScope(void (*onInterrupt)()) {
    interruptHandler = onInterrupt;
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

InterruptScope::~InterruptScope() {
    ::SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    interruptHandler = nullptr;
}

}  // namespace r4

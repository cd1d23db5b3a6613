/*
 * Implements the POSIX side of cli_system.h. File identity comes from stat's device and inode.
 * Bytes are written raw to descriptors 1 and 2, and SIGXFSZ is ignored. A SIGINT handler forwards
 * to the function an InterruptScope installs. The handler pointer is an atomic shared by the scope
 * and the signal handler, so the signal path only loads it and calls it.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "app/cli_system.h"
#include "image/posix_files.h"

namespace r4 {

namespace {

constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

FileIdentity identityOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::atomic<void (*)()> interruptHandler{nullptr};

extern "C" void onSignal(int) {
    if (void (*handler)() = interruptHandler.load(); handler != nullptr) handler();
}

}  // namespace

std::optional<FileIdentity> fileIdentity(const std::string& path) {
    struct stat st {};
    // stat follows links, so a symbolic link to an input compares equal to the input.
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return identityOf(st);
}

std::optional<FileIdentity> standardOutputIdentity() {
    struct stat st {};
    if (::fstat(kStandardOutput, &st) != 0) return std::nullopt;
    return identityOf(st);
}

std::string writeStandardOutput(const std::string& bytes) {
    if (!writeAll(kStandardOutput, bytes.data(), bytes.size())) return std::strerror(errno);
    return {};
}

void keepRunningOverFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

bool standardErrorIsTerminal() { return ::isatty(kStandardError) == 1; }

void writeStandardErrorNow(const char* text, std::size_t size) {
    [[maybe_unused]] const ssize_t n = ::write(kStandardError, text, size);
}

InterruptScope::InterruptScope(void (*onInterrupt)()) {
    // The function is stored before the signal is installed, so a Ctrl+C arriving right after the
    // install finds it set.
    interruptHandler = onInterrupt;
    previous_ = std::signal(SIGINT, onSignal);
}

InterruptScope::~InterruptScope() {
    // Reverse order: the earlier handler is restored before the pointer is cleared, so onSignal
    // never runs while it is being cleared.
    std::signal(SIGINT, previous_);
    interruptHandler = nullptr;
}

}  // namespace r4

#pragma once

// What the command line needs of the operating system: one source file per system.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace r4 {

// Which file a path or a descriptor is, links followed: equal for the same file only.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> fileIdentity(const std::string& path);
std::optional<FileIdentity> standardOutputIdentity();

// Writes `bytes` unchanged to standard output (descriptor 1, no text-mode translation).
// Returns an empty string on success, otherwise the reason.
std::string writeStandardOutput(const std::string& bytes);

// A write over the file-size limit then fails with EFBIG, reported like any write error,
// instead of ending the process (SIGXFSZ on POSIX; nothing to do on Windows).
void keepRunningOverFileSizeLimit();

// Whether standard error is a terminal (a console on Windows).
bool standardErrorIsTerminal();

// Writes `text` to standard error at once; safe inside the interrupt handler.
void writeStandardErrorNow(const char* text, std::size_t size);

// Ctrl+C for the life of the object: `onInterrupt` runs instead of ending the program. It
// may only touch atomics and writeStandardErrorNow (a signal handler on POSIX, the
// console's own thread on Windows).
class InterruptScope {
  public:
    explicit InterruptScope(void (*onInterrupt)());
    ~InterruptScope();
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

  private:
    void (*previous_)(int) = nullptr;  // POSIX: the handler before ours
};

}  // namespace r4

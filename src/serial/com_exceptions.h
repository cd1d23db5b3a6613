#pragma once

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

namespace r4 {

// A failed call on the serial port. The message is a fixed English prefix, the system's
// error code in decimal and the system's words for it in brackets ("Unable to open com port:
// 13 (Permission denied)"), then, when there is one, a line telling the user what to do.
// code() gives the number, systemText() the system's words.
class EComError : public std::runtime_error {
  public:
    EComError(const std::string& prefix, int code, const std::string& advice = {})
        : EComError(prefix, code, std::system_category().message(code), advice) {}
    int code() const { return code_; }
    const std::string& systemText() const { return systemText_; }

  private:
    EComError(const std::string& prefix, int code, const std::string& systemText,
              const std::string& advice)
        : std::runtime_error(prefix + std::to_string(code) + " (" + systemText + ")" +
                             (advice.empty() ? "" : "\n" + advice)),
          code_(code),
          systemText_(systemText) {}

    int code_;
    std::string systemText_;
};

// The system's code for a transfer the line did not finish in its time.
#ifdef _WIN32
inline constexpr int kTimedOutError = 1460;  // ERROR_TIMEOUT
#else
inline constexpr int kTimedOutError = ETIMEDOUT;
#endif

// The port cannot be opened; `advice` says how the user can put it right, if they can.
class EComHandle : public EComError {
  public:
    explicit EComHandle(int code, const std::string& advice = {})
        : EComError("Unable to open com port: ", code, advice) {}
};

// Reading or setting the line state.
class EComState : public EComError {
  public:
    explicit EComState(int code) : EComError("Unable to set com state: ", code) {}
};

// Querying how many bytes are waiting.
class EComStatus : public EComError {
  public:
    explicit EComStatus(int code) : EComError("Unable to read com status: ", code) {}
};

// Discarding a queue.
class EComPurge : public EComError {
  public:
    explicit EComPurge(int code) : EComError("Unable to purge com: ", code) {}
};

// Writing, and also reading, a block.
class EWriteError : public EComError {
  public:
    explicit EWriteError(int code) : EComError("Unable to write to port: ", code) {}
};

// The line is gone: the adapter was pulled out or the far end hung up. The device reports
// a hang-up it sees on the line as kLineLostError.
#ifdef _WIN32
inline constexpr int kLineLostError = 31;  // ERROR_GEN_FAILURE
#else
inline constexpr int kLineLostError = EIO;
#endif
inline bool lineLost(const EComError& error) {
#ifdef _WIN32
    // ERROR_GEN_FAILURE, ERROR_BAD_COMMAND, ERROR_DEVICE_REMOVED
    return error.code() == 31 || error.code() == 22 || error.code() == 1617;
#else
    return error.code() == EIO || error.code() == ENODEV || error.code() == ENXIO;
#endif
}

}  // namespace r4

#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

namespace r4 {

// A failed call on the serial port. The message is a fixed English prefix followed by the
// system's error code in decimal; code() gives that number, systemText() the system's words
// for it.
class EComError : public std::runtime_error {
  public:
    EComError(const std::string& prefix, int code)
        : std::runtime_error(prefix + std::to_string(code)),
          code_(code),
          systemText_(std::system_category().message(code)) {}
    int code() const { return code_; }
    const std::string& systemText() const { return systemText_; }

  private:
    int code_;
    std::string systemText_;
};

// The port cannot be opened.
class EComHandle : public EComError {
  public:
    explicit EComHandle(int code) : EComError("Unable to open com port: ", code) {}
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

}  // namespace r4

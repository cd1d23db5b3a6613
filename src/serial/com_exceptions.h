#pragma once

#include <stdexcept>
#include <string>

namespace r4 {

// A failed call on the serial port. The message is a fixed English prefix followed by the
// system's error code in decimal; code() gives that number.
class EComError : public std::runtime_error {
  public:
    EComError(const std::string& prefix, int code)
        : std::runtime_error(prefix + std::to_string(code)), code_(code) {}
    int code() const { return code_; }

  private:
    int code_;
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

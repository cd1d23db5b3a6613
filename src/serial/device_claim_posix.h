#pragma once

// A serial device kept ours on POSIX systems: what ComDevice opens through, and what a held
// line keeps between ComDevice's openings.
#include <sys/types.h>

#include <string>

#include "serial/com_device.h"

namespace r4 {

// One descriptor on the device, with everything that keeps other programs out while it is
// ours:
// - the UUCP lock file (/run/lock/LCK..ttyUSB0) that terminal programs honour, made first,
//   so that a port one of them holds is not even opened; a lock file whose process is gone is
//   stale and taken over; where no lock file can be made the port is used without one;
// - TIOCEXCL, which refuses other openings (but the superuser's);
// - an exclusive flock, which also refuses a second opening by the superuser.
//
// TIOCEXCL belongs to the terminal, not to our descriptor: a process killed while it holds it
// would leave every later opening refused for as long as anything else (the far end of a
// pseudo-terminal, a modem manager) keeps the terminal open. A small guardian process, forked
// when the claim is made, shares the descriptor and does nothing but wait; if we end without
// releasing the claim (kill -9), it clears the mark and goes.
class DeviceClaim {
  public:
    // Raises EComHandle: EBUSY with the "in use" advice when another program has the device.
    explicit DeviceClaim(const std::string& path);
    // Clears the exclusive mark, closes, and removes the lock file.
    ~DeviceClaim();
    DeviceClaim(const DeviceClaim&) = delete;
    DeviceClaim& operator=(const DeviceClaim&) = delete;

    const std::string& path() const { return path_; }
    int fd() const { return fd_; }
    // How many ComDevices have opened through this claim; the first found the device as the
    // system's own opening left it.
    int openings = 0;

  private:
    void makeLockFile();
    void startGuardian();

    std::string path_;
    int fd_ = -1;
    std::string lockFile_;  // ours to remove; empty when none was made
    pid_t guardian_ = -1;
    int guardianPipe_ = -1;  // its write end: a byte means "released", its end "we are gone"
};

}  // namespace r4

#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "journal/journal_location.h"
#include "link/link_environment.h"
#include "link/link_port.h"
#include "serial/adapters.h"

namespace r4 {

// What "read", "write" and "ports" take from outside: the line, the clock, where the system
// lists adapters and where the journal of exchanges is. Tests put fakes here;
// defaultTransferSetup() is the real thing.
struct TransferSetup {
    // The exchanges' port on a device path (not yet opened).
    std::function<std::unique_ptr<LinkPort>(const std::string& devicePath)> makePort;
    std::function<void(int milliseconds)> sleepMs;
    std::function<std::int64_t()> steadyMs;
    std::function<LocalTime()> localTime;
    AdapterFolders folders;
    bool progress = false;  // show the progress on the error stream
    JournalLocation journal = {.off = true, .path = {}, .error = {}};  // none unless given
};

// The serial port with the panel's line settings, the real clock, the system's adapter
// folders, progress when standard error is a terminal, and the journal where the
// environment puts it.
TransferSetup defaultTransferSetup();

// The device a --port value names: "COM1".."COM9" (as R4IREV_COMn or /dev/ttySn), a device
// path, or an adapter by its by-id name or the name the menu shows; on Windows also any
// "COMn" and a "\\.\COMn" path. Raises CliUsageError for anything else.
std::string resolvePort(const std::string& port, const AdapterFolders& folders);

// "read", "write" or "ports" with the arguments after its name; the exit status.
int runTransfer(const std::string& command, const std::vector<std::string>& args, std::ostream& out,
                std::ostream& err, const TransferSetup& setup);

}  // namespace r4

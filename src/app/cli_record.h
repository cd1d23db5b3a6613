#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "image/image.h"
#include "journal/journal_location.h"
#include "link/link_outcome.h"
#include "link/panel_link.h"

namespace r4 {

// The exchange a command runs: the port as given to --port, the device it named, the
// settings file read or written, panel or chip.
struct CliExchange {
    std::string port;
    std::string device;
    std::string file;
    bool chip = false;
};

// What "read" and "write" keep in the journal of exchanges at `location` (cli_record.cpp);
// a build without the journal keeps nothing (cli_record_none.cpp). The journal is opened,
// and made if missing, at the first entry. A journal that cannot take an entry is said on
// the error stream and changes no exchange's outcome, except for the copy before a write.
class CliJournal {
  public:
    CliJournal(const JournalLocation& location, CliExchange exchange);
    ~CliJournal();
    CliJournal(const CliJournal&) = delete;
    CliJournal& operator=(const CliJournal&) = delete;

    // Whether exchanges are kept: not with R4IREV_JOURNAL=off, nor in a build without one.
    bool on() const;
    // A read ended: read-panel or read-chip, with the image as it came when it came.
    void read(const LinkOutcome& outcome, const Image& image, std::ostream& err);
    // The device was read into `copy` before a write: backup-panel or backup-chip. False,
    // after saying why, when the copy was not read or not stored: the write must not start.
    bool copyBeforeWrite(const LinkOutcome& outcome, const Image& copy, std::ostream& err);
    // A write ended: write-panel or write-chip, with the image sent, then its read-back:
    // verify-panel or verify-chip, with the image read back when it came.
    void wrote(const PanelLink::WriteSteps& steps, const Image& sent, std::ostream& err);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace r4

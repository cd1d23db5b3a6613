#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "image/image.h"
#include "journal/journal.h"
#include "journal/journal_location.h"
#include "link/link_outcome.h"

namespace r4 {

// Where the window's exchange runs and what it is about, taken on the window's thread when
// the exchange starts.
struct ExchangeSite {
    JournalLocation location;
    std::string portName;  // as the window shows it: "COM1", an adapter's path
    std::string device;    // the device opened
    std::string file;      // the workspace's settings file, if any
};

// The journal as the window's exchanges keep it, used on the exchange's own thread: opened
// at the first entry with a connection of that thread's own. A fault is kept for the status
// bar and changes no exchange's outcome.
class ExchangeJournal {
  public:
    explicit ExchangeJournal(ExchangeSite site);

    // Exchanges are kept: not with R4IREV_JOURNAL=off.
    bool on() const { return !site_.location.off; }
    // Records one exchange with the image read or sent (none: a read that got nothing).
    JournalStatus keep(JournalOperation operation, const LinkOutcome& outcome, const Image* image,
                       std::int64_t* id = nullptr);
    // How `read`, kept as `id`, stands against the earlier entries; empty when the journal
    // cannot tell.
    std::string relateRead(const Image& read, JournalMemory memory, std::int64_t id);
    // What the status bar says of the entries that did not go in; empty when all did.
    const std::string& fault() const { return fault_; }

  private:
    ExchangeSite site_;
    std::optional<Journal> journal_;
    std::string fault_;
};

}  // namespace r4

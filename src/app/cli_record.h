#pragma once

#include <iosfwd>
#include <memory>

#include "journal/journal_entry.h"
#include "journal/journal_location.h"

namespace r4 {

// The command line's exchanges in the journal of exchanges at `location`: cli_record.cpp; a
// build without the journal keeps none (cli_record_none.cpp). The journal is opened, and
// made if missing, at the first entry.
class CliJournal {
  public:
    explicit CliJournal(const JournalLocation& location);
    ~CliJournal();
    CliJournal(const CliJournal&) = delete;
    CliJournal& operator=(const CliJournal&) = delete;

    // Whether exchanges are kept: not with R4IREV_JOURNAL=off, nor in a build without one.
    bool on() const;
    // Keeps one exchange. A journal that cannot take it is said on `err`; the exchange's
    // outcome stands.
    void record(const JournalRecord& record, std::ostream& err);
    // Keeps the copy of the device read before a write. False, after saying why on `err`,
    // when the copy was not stored: the write must not start then.
    bool storeCopy(const JournalRecord& record, std::ostream& err);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace r4

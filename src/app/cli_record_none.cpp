// A build without the journal (Windows: Debian has no SQLite for mingw-w64) keeps no entries.
#include <ostream>

#include "app/cli_record.h"

namespace r4 {

struct CliJournal::State {};

CliJournal::CliJournal(const JournalLocation&) {}
CliJournal::~CliJournal() = default;

bool CliJournal::on() const { return false; }

void CliJournal::record(const JournalRecord&, std::ostream&) {}

bool CliJournal::storeCopy(const JournalRecord&, std::ostream& err) {
    err << "В этой сборке для Windows журнала обмена нет\n";
    return false;
}

}  // namespace r4

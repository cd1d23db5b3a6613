// A build without the journal (Windows: Debian has no SQLite for mingw-w64) keeps nothing.
#include <ostream>

#include "app/cli_record.h"

namespace r4 {

struct CliJournal::State {};

CliJournal::CliJournal(const JournalLocation&, CliExchange) {}
CliJournal::~CliJournal() = default;

bool CliJournal::on() const { return false; }

void CliJournal::read(const LinkOutcome&, const Image&, std::ostream&) {}

bool CliJournal::copyBeforeWrite(const LinkOutcome&, const Image&, std::ostream& err) {
    err << "В этой сборке для Windows журнала обмена нет: запись не начата"
           " (записать без копии: --no-backup)\n";
    return false;
}

void CliJournal::wrote(const PanelLink::WriteSteps&, const Image&, std::ostream&) {}

}  // namespace r4

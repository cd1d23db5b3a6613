// "journal" in a build without the journal (Windows: Debian has no SQLite for mingw-w64).
#include <ostream>

#include "app/cli_commands.h"

namespace r4 {

int runJournal(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    err << "В этой сборке для Windows журнала обмена нет\n";
    return 1;
}

}  // namespace r4

#include <gtest/gtest.h>

#include <sstream>

#include "app/cli.h"

namespace {

// The Windows build has no journal (no SQLite for mingw-w64): "journal" says so.
TEST(CliJournalWindows, SaysThereIsNoJournal) {
    bool handled = false;
    std::ostringstream out, err;
    EXPECT_EQ(r4::runCommandLine({"journal"}, handled, out, err), 1);
    EXPECT_TRUE(handled);
    EXPECT_EQ(err.str(), "В этой сборке для Windows журнала обмена нет\n");
    EXPECT_EQ(out.str(), "");
}

}  // namespace

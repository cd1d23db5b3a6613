/*
 * Checks how journalLocation chooses the journal's path from environment variables, each case
 * answered from its own map with null for absent names: R4IREV_JOURNAL wins outright and "off"
 * turns the journal off, an absolute XDG_DATA_HOME comes next, then HOME's .local/share; an empty
 * override or no HOME at all yields an error and no path.
 */
#include "journal/journal_location.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(JournalLocation, FromTheEnvironment) {
    using Env = std::map<std::string, std::string>;
    const struct {
        Env env;
        bool off;
        std::string path;
        bool error;
    } cases[] = {
        {{{"HOME", "/home/u"}}, false, "/home/u/.local/share/r4irev/journal.sqlite3", false},
        {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/data"}},
         false,
         "/data/r4irev/journal.sqlite3",
         false},
        // A relative XDG_DATA_HOME does not count.
        {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", "data"}},
         false,
         "/home/u/.local/share/r4irev/journal.sqlite3",
         false},
        {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/data"}, {"R4IREV_JOURNAL", "/tmp/j.db"}},
         false,
         "/tmp/j.db",
         false},
        {{{"HOME", "/home/u"}, {"R4IREV_JOURNAL", "off"}}, true, "", false},
        {{{"R4IREV_JOURNAL", ""}}, false, "", true},
        {{}, false, "", true},
    };
    for (const auto& c : cases) {
        const r4::JournalLocation location = r4::journalLocation([&](const char* name) {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(location.off, c.off) << c.path;
        EXPECT_EQ(location.path, c.path);
        // The error text is only checked as present or absent.
        EXPECT_EQ(!location.error.empty(), c.error) << c.path;
    }
}

}  // namespace

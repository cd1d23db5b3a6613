/*
 * Chooses the journal's file path from an environment lookup that is passed in, so tests can
 * supply their own values. The overload with no arguments reads the process environment. Each rule
 * that yields a result returns at once, so an earlier variable hides the later ones.
 */
#include "journal/journal_location.h"

#include <cstdlib>
#include <string_view>

namespace r4 {

namespace {

constexpr std::string_view kFolderAndName = "/r4irev/journal.sqlite3";

std::string value(const EnvironmentLookup& environment, const char* name) {
    const char* text = environment(name);
    // A variable the lookup does not know (null) is treated the same as an empty one.
    return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

JournalLocation journalLocation(const EnvironmentLookup& environment) {
    JournalLocation location;
    const std::string chosen = value(environment, "R4IREV_JOURNAL");
    // Only the exact word "off" turns the journal off; "OFF" is taken as a path.
    if (chosen == "off") {
        location.off = true;
        return location;
    }
    if (!chosen.empty()) {
        location.path = chosen;
        return location;
    }
    // A relative XDG_DATA_HOME is to be ignored, as the base directory rules say.
    const std::string data = value(environment, "XDG_DATA_HOME");
    if (!data.empty() && data.front() == '/') {
        location.path = data + std::string(kFolderAndName);
        return location;
    }
    const std::string home = value(environment, "HOME");
    if (home.empty()) {
        location.error =
            "Не найдено место для журнала обмена: не заданы HOME, XDG_DATA_HOME и R4IREV_JOURNAL";
        return location;
    }
    // HOME=/home/u gives /home/u/.local/share/r4irev/journal.sqlite3.
    location.path = home + "/.local/share" + std::string(kFolderAndName);
    return location;
}

JournalLocation journalLocation() {
    return journalLocation([](const char* name) { return std::getenv(name); });
}

}  // namespace r4

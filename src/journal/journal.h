#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image/image.h"
#include "journal/journal_entry.h"
#include "journal/journal_status.h"

struct sqlite3;

namespace r4 {

struct JournalOptions {
    bool create = true;        // make the folder and the file when missing
    int busyTimeoutMs = 5000;  // how long a write waits for another program's
    // Seconds since 1970 UTC at an append; the system's clock when empty.
    std::function<std::int64_t()> clock;
    std::int64_t maxBytes = 0;  // a cap on the file's size, met as a full disk (0: none)
};

// Which entries to list, newest first.
struct JournalFilter {
    std::string text;       // only entries whose words hold it, in any letter case
    std::size_t limit = 0;  // at most that many; 0 for all
};

// The earlier entries a read is held against: the same memory (panel or chip), older than
// `beforeId` (0: all), with an image.
struct EarlierQuery {
    std::string device;  // only this device's; empty for any device
    JournalMemory memory = JournalMemory::Panel;
    std::int64_t beforeId = 0;
    bool succeededOnly = true;  // only entries whose exchange succeeded ("ok")
};

// The journal of exchanges: an SQLite database in WAL mode, one transaction per append,
// each distinct image stored once under its SHA-256. Several programs may write it at once;
// a write waits for another's up to the busy timeout.
//
// Nothing here raises: every call answers with a JournalStatus, and a journal that could
// not be opened answers every call with the fault it met. One thread at a time.
class Journal {
  public:
    explicit Journal(const std::string& path, JournalOptions options = {});
    ~Journal();
    Journal(Journal&&) noexcept;
    Journal& operator=(Journal&&) noexcept;

    const std::string& path() const { return path_; }
    // How the opening went: ok; ReadOnly or NewerSchema, when entries can be read but not
    // written; or the fault that every call now answers with.
    const JournalStatus& openStatus() const { return openStatus_; }
    bool readable() const { return db_ != nullptr; }
    bool writable() const { return db_ != nullptr && openStatus_.ok(); }

    // Records one exchange; `id` receives its number.
    JournalStatus append(const JournalRecord& record, std::int64_t* id = nullptr);
    JournalStatus list(const JournalFilter& filter, std::vector<JournalEntry>& entries);
    JournalStatus entry(std::int64_t id, JournalEntry& entry);
    // The entry's image, checked against its SHA-256.
    JournalStatus loadImage(std::int64_t id, Image& image);
    JournalStatus setNote(std::int64_t id, const std::string& note);

    // The newest entry the query admits (nothing found is no fault).
    JournalStatus nearestEarlier(const EarlierQuery& query, std::optional<JournalEntry>& found);
    // The newest entry the query admits whose image holds the same settings as `image`
    // (settingsSha256), a write preferred to any other operation.
    JournalStatus equalEarlier(const Image& image, const EarlierQuery& query,
                               std::optional<JournalEntry>& found);

  private:
    void open(JournalOptions& options);
    bool connect(const std::string& target, int flags, int busyTimeoutMs);
    template <class Work>
    JournalStatus guarded(Work work);
    JournalStatus refusal() const;

    std::string path_;
    std::function<std::int64_t()> clock_;
    JournalStatus openStatus_;
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db_;
};

// The SHA-256 of an image's settings, bytes 0x0000-0x2FFD: the configuration area without
// the archive pointer, which the panel moves as it logs events.
std::string settingsSha256(const Image& image);

}  // namespace r4

// Faults of the journal's file: every one is answered with a status, never raised, and
// leaves what was stored intact.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "journal/journal.h"
#include "journal/sqlite.h"
#include "journal_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace r4;
using namespace r4::test;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is closed at the end of this statement, so the bytes are on disk before the
// next step opens the file.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs `work` in a child process; its exit status.
int inChild(const std::function<int()>& work) {
    // The child leaves through _exit with the work's result, so it never returns into the test or
    // runs its teardown; gtest failures inside it do not reach the parent, only the exit code
    // does.
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(work());
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A death by signal reads as 128 plus the signal, never as the small codes the work returns.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class JournalFaults : public JournalTest {
  protected:
    void SetUp() override {
        // A child that drops to another user must still reach the folder.
        ::chmod(dir_.c_str(), 0755);
        // Made ahead of any Journal so that writeBytes can put damaged bytes at path_ directly.
        fs::create_directories(path_.parent_path());
        fs::permissions(path_.parent_path(), fs::perms(0755));
    }

    // A journal holding `count` read entries, closed again.
    void fill(int count) {
        // The Journal closes when fill returns, so later byte reads see a settled file; entry 1
        // holds journalImage(0), and fill(0) only creates the schema.
        Journal journal = open();
        ASSERT_TRUE(journal.openStatus().ok()) << journal.openStatus().message;
        for (int i = 0; i < count; ++i) {
            const Image image = journalImage(static_cast<std::uint8_t>(i));
            ASSERT_TRUE(journal.append(record(JournalOperation::ReadPanel, &image)));
        }
    }
    // Counts every entry: the default query has no text and no limit.
    std::size_t listed(Journal& journal) {
        std::vector<JournalEntry> entries;
        EXPECT_TRUE(journal.list({}, entries)) << journal.openStatus().message;
        return entries.size();
    }
};

TEST_F(JournalFaults, CorruptFilesAreSaidAndLeftAlone) {
    std::string garbage;
    // 64 KiB computed from the index, the same on every run.
    for (int i = 0; i < 65536; ++i) garbage += static_cast<char>((i * 7919) >> 3);
    const struct {
        const char* what;
        std::function<void()> damage;
    } cases[] = {
        {"garbage bytes", [&] { writeBytes(path_, garbage); }},
        {"pages overwritten",
         [&] {
             fill(20);
             std::string bytes = readBytes(path_);
             // The first 4096 bytes, which hold the SQLite header, are kept, so the file still
             // begins as a database and the damage lies in the pages after it.
             for (std::size_t i = 4096; i < bytes.size(); ++i)
                 bytes[i] = garbage[i % garbage.size()];
             writeBytes(path_, bytes);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from no file, so the second case's fill builds a fresh database.
        fs::remove(path_);
        c.damage();
        // Taken after the damage and before any open, so the last check shows that open, append
        // and list wrote nothing.
        const std::string before = readBytes(path_);
        Journal journal = open();
        const Image image = journalImage(1);
        const JournalStatus append = journal.append(record(JournalOperation::ReadPanel, &image));
        EXPECT_EQ(append.fault, JournalFault::Corrupt);
        EXPECT_EQ(append.message,
                  "Журнал обмена поврежден или не является базой данных: " + path_.string());
        std::vector<JournalEntry> entries;
        EXPECT_EQ(journal.list({}, entries).fault, JournalFault::Corrupt);
        EXPECT_EQ(readBytes(path_), before);
    }
}

TEST_F(JournalFaults, AReadOnlyFileIsReadButNotWritten) {
    fill(2);
    ::chmod(path_.c_str(), 0444);
    const std::string before = readBytes(path_);
    // In a folder the user may write (WAL's -shm file goes there), and in one it may not.
    for (const bool folderWritable : {true, false}) {
        SCOPED_TRACE(folderWritable ? "folder writable" : "folder read-only");
        ::chmod(path_.parent_path().c_str(), folderWritable ? 0755 : 0555);
        // As root, the writable folder goes to nobody, whose owner bits then allow writing, and
        // the read-only one goes to root; an ordinary user owns the folder already.
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(path_.parent_path().c_str(), folderWritable ? 65534 : 0, 0), 0);
        }
        // The superuser may write anything: the refusal is checked as "nobody".
        const int status = inChild([&] {
            // The group is dropped first, since once the user is nobody it may no longer change
            // its group.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 10;
            Journal journal = open();
            // Each check has its own exit code, so the parent's single EXPECT shows which one
            // failed.
            if (journal.openStatus().fault != JournalFault::ReadOnly) return 11;
            if (journal.openStatus().message !=
                "Журнал обмена доступен только для чтения: " + path_.string())
                return 12;
            if (listed(journal) != 2) return 13;
            if (journal.append(record(JournalOperation::ReadPanel, nullptr)).fault !=
                JournalFault::ReadOnly)
                return 14;
            if (journal.setNote(1, "x").fault != JournalFault::ReadOnly) return 15;
            return 0;
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(readBytes(path_), before);
    }
}

TEST_F(JournalFaults, ANewerSchemaIsOpenedReadOnly) {
    // The stored user_version is raised past the 1 this journal writes, through a connection of
    // its own.
    fill(2);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 2", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    Journal journal = open();
    EXPECT_EQ(journal.openStatus().fault, JournalFault::NewerSchema);
    EXPECT_EQ(journal.openStatus().message,
              "Журнал обмена записан более новой версией программы и открыт только для чтения: " +
                  path_.string());
    // Reading still works, and entry 1 holds the first image fill stored.
    EXPECT_EQ(listed(journal), 2u);
    Image image;
    EXPECT_TRUE(journal.loadImage(1, image));
    EXPECT_EQ(image, journalImage(0));
    EXPECT_EQ(journal.append(record(JournalOperation::ReadPanel, nullptr)).fault,
              JournalFault::NewerSchema);
    // Nothing was migrated or rewritten.
    EXPECT_EQ(sqlNumber(path_, "PRAGMA user_version"), 2);
    EXPECT_EQ(sqlNumber(path_, "SELECT count(*) FROM entries"), 2);
}

TEST_F(JournalFaults, LockedPastTheTimeoutThenFreeAgain) {
    fill(1);
    JournalOptions o = options();
    // With no busy timeout the lock is reported at once instead of being waited out.
    o.busyTimeoutMs = 0;
    Journal journal(path_.string(), o);
    ASSERT_TRUE(journal.openStatus().ok());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const JournalStatus locked = journal.append(record(JournalOperation::ReadPanel, nullptr));
    EXPECT_EQ(locked.fault, JournalFault::Locked);
    EXPECT_EQ(locked.message, "Журнал обмена занят другой программой: " + path_.string());
    EXPECT_EQ(journal.setNote(1, "x").fault, JournalFault::Locked);
    EXPECT_EQ(listed(journal), 1u);  // readers are not held up by a writer
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The same Journal object appends again without reopening: Locked does not stick.
    EXPECT_TRUE(journal.append(record(JournalOperation::ReadPanel, nullptr)));
    EXPECT_EQ(listed(journal), 2u);
}

TEST_F(JournalFaults, AFullDiskStopsTheAppendAndKeepsTheEntriesBefore) {
    JournalOptions o = options();
    o.maxBytes = 256 * 1024;
    Journal journal(path_.string(), o);
    ASSERT_TRUE(journal.openStatus().ok());
    JournalStatus status;
    int stored = 0;
    for (; stored < 100; ++stored) {
        const Image image = journalImage(static_cast<std::uint8_t>(stored));
        status = journal.append(record(JournalOperation::ReadPanel, &image));
        // The break comes before ++stored, so stored counts only the appends that succeeded.
        if (!status) break;
    }
    ASSERT_LT(stored, 100);
    EXPECT_GT(stored, 0);
    EXPECT_EQ(status.fault, JournalFault::DiskFull);
    EXPECT_EQ(status.message, "Нет места на диске для журнала обмена: " + path_.string());
    // The refused append left no partial entry behind.
    EXPECT_EQ(listed(journal), static_cast<std::size_t>(stored));
    EXPECT_EQ(sqlText(path_, "PRAGMA integrity_check"), "ok");
    // Room again: an entry without an image still fits.
    EXPECT_TRUE(journal.append(record(JournalOperation::ReadPanel, nullptr)));
}

TEST_F(JournalFaults, CannotOpenIsSaidWithTheReason) {
    writeBytes(dir_ / "plain-file", "x");
    // A path below a plain file, and the temporary folder itself, which is a directory.
    for (const fs::path& where : {dir_ / "plain-file" / "journal.sqlite3", dir_}) {
        SCOPED_TRACE(where);
        Journal journal(where.string(), options());
        EXPECT_EQ(journal.openStatus().fault, JournalFault::CannotOpen);
        // A starts-with check: the reason after the parenthesis varies and is not compared.
        EXPECT_EQ(journal.openStatus().message.rfind(
                      "Журнал обмена не открывается: " + where.string() + " (", 0),
                  0u)
            << journal.openStatus().message;
        EXPECT_EQ(journal.append(record(JournalOperation::ReadPanel, nullptr)).fault,
                  JournalFault::CannotOpen);
    }
}

// SQLite is loaded when the journal is first opened: a library that is missing or is not
// SQLite is refused with the reason, nothing half taken.
TEST(SqliteLibrary, AMissingOrWrongLibraryIsRefusedWithTheReason) {
    std::string error;
    EXPECT_EQ(loadSqliteLibrary("libr4irev-no-such-library.so.0", error), nullptr);
    EXPECT_NE(error.find("libr4irev-no-such-library.so.0"), std::string::npos) << error;
    error.clear();
    // A real library that is not SQLite: it loads, but a missing function is named and nothing is
    // returned.
    EXPECT_EQ(loadSqliteLibrary("libz.so.1", error), nullptr);
    EXPECT_EQ(error, "libz.so.1: нет функции sqlite3_bind_blob");
    error.clear();
    const std::unique_ptr<SqliteLibrary> real = loadSqliteLibrary("libsqlite3.so.0", error);
    ASSERT_NE(real, nullptr) << error;
    EXPECT_EQ(real->errstr(SQLITE_BUSY), std::string("database is locked"));
}

TEST_F(JournalFaults, TwoProcessesAppendingAtOnceLoseNothing) {
    // The schema is made before the fork, so the children find it in place and only append.
    fill(0);
    constexpr int kEach = 40;
    // Both children block on one byte from this pipe; the parent's two bytes release them
    // together.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            char start;
            if (::read(go[0], &start, 1) != 1) ::_exit(10);
            Journal journal(path_.string());
            for (int i = 0; i < kEach; ++i) {
                // Seeds 0 to 79 are split between the children, so all 80 images differ and the
                // images count shows that none was lost.
                const Image image = journalImage(static_cast<std::uint8_t>(child * kEach + i));
                if (!journal.append(record(JournalOperation::ReadPanel, &image))) ::_exit(11);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    (void)!::write(go[1], "gg", 2);  // both start together
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child exits 0 only after all 40 of its appends succeed.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    ::close(go[0]);
    ::close(go[1]);
    EXPECT_EQ(sqlNumber(path_, "SELECT count(*) FROM entries"), 2 * kEach);
    EXPECT_EQ(sqlNumber(path_, "SELECT count(*) FROM images"), 2 * kEach);
    EXPECT_EQ(sqlText(path_, "PRAGMA integrity_check"), "ok");
}

TEST_F(JournalFaults, KilledDuringAnAppendLeavesASoundDatabase) {
    fill(0);
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        Journal journal(path_.string());
        // Appends until killed; after its fourth append it tells the parent it is under way.
        for (int i = 0;; ++i) {
            const Image image = journalImage(static_cast<std::uint8_t>(i));
            if (!journal.append(record(JournalOperation::ReadPanel, &image))) ::_exit(11);
            if (i == 3) (void)!::write(started[1], "s", 1);
        }
    }
    char byte;
    // Having waited for that byte, at least four appends precede the kill, as the count check
    // below needs.
    ASSERT_EQ(::read(started[0], &byte, 1), 1);
    ::kill(pid, SIGKILL);  // while it goes on appending
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(started[0]);
    ::close(started[1]);
    // SIGKILL rather than exit 11 shows the child was still appending when killed.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    EXPECT_EQ(sqlText(path_, "PRAGMA integrity_check"), "ok");
    // Every entry that made it has its image.
    EXPECT_GE(sqlNumber(path_, "SELECT count(*) FROM entries"), 4);
    // Counts entries whose image hash has no row in images; zero means no entry was kept without
    // its image.
    EXPECT_EQ(sqlNumber(path_,
                        "SELECT count(*) FROM entries e LEFT JOIN images i ON "
                        "i.sha256 = e.image_sha256 WHERE i.sha256 IS NULL"),
              0);
    Journal journal = open();
    // The killed writer left nothing that blocks a new Journal from appending.
    EXPECT_TRUE(journal.append(record(JournalOperation::ReadPanel, nullptr)));
}

}  // namespace

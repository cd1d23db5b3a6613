/*
 * Checks the Journal's stored behaviour end to end: append hands back rising ids, list returns
 * entries newest first with a limit and a text filter, entry and loadImage fetch one entry and its
 * image, setNote changes a note, and nearestEarlier and equalEarlier find earlier entries for one
 * device and memory. Images are kept once per SHA-256 and referenced from entries by that hash. A
 * new file is made in WAL mode with user_version 1, an older file is brought up to that version,
 * and create=false makes nothing. Results are checked through Journal calls and through separate
 * SQLite connections.
 */
#include "journal/journal.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "journal/sha256.h"
#include "journal_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace r4;
using namespace r4::test;

TEST_F(JournalTest, EntriesRoundTripEveryFieldAndTheImageByteForByte) {
    Journal journal = open();
    ASSERT_TRUE(journal.openStatus().ok()) << journal.openStatus().message;
    const Image read = journalImage(1);

    JournalRecord first = record(JournalOperation::ReadPanel, &read);
    first.file = "/home/user/site1.k4";
    first.note = "склад";
    JournalRecord second = record(JournalOperation::WriteChip, nullptr, "/dev/ttyS1");
    second.portName = "COM2";
    second.result = JournalResult::Failed;
    second.message = "Нет связи с МВ4";
    std::int64_t firstId = 0, secondId = 0;
    ASSERT_TRUE(journal.append(first, &firstId));
    ASSERT_TRUE(journal.append(second, &secondId));
    EXPECT_LT(firstId, secondId);

    std::vector<JournalEntry> entries;
    ASSERT_TRUE(journal.list({}, entries));
    // The fixture's clock adds 60 before answering, so the first append is stamped one minute past
    // its start and the second two minutes; an entry without an image has an empty file, note and
    // hash.
    const JournalEntry expectedSecond{
        secondId, 1'800'000'120,     "write-chip", "COM2", "/dev/ttyS1",
        "failed", "Нет связи с МВ4", "",           "",     ""};
    const JournalEntry expectedFirst{firstId,
                                     1'800'000'060,
                                     "read-panel",
                                     "COM1",
                                     "/dev/ttyUSB0",
                                     "ok",
                                     "",
                                     "/home/user/site1.k4",
                                     "склад",
                                     sha256Hex(read.data(), Image::kSize)};
    EXPECT_EQ(entries, (std::vector<JournalEntry>{expectedSecond, expectedFirst}));

    JournalEntry one;
    ASSERT_TRUE(journal.entry(firstId, one));
    EXPECT_EQ(one, expectedFirst);
    Image loaded;
    ASSERT_TRUE(journal.loadImage(firstId, loaded));
    EXPECT_EQ(loaded, read);

    // An entry without an image gives NoImage, and an unknown id gives NoEntry with the id in the
    // message.
    EXPECT_EQ(journal.loadImage(secondId, loaded).fault, JournalFault::NoImage);
    EXPECT_EQ(journal.loadImage(99, loaded).fault, JournalFault::NoEntry);
    EXPECT_EQ(journal.entry(99, one).message, "В журнале обмена нет записи 99");

    // Another program sees the same once it opens the file.
    Journal again = open();
    ASSERT_TRUE(again.list({}, entries));
    EXPECT_EQ(entries.size(), 2u);
}

TEST_F(JournalTest, EachDistinctImageIsStoredOnce) {
    Journal journal = open();
    const Image a = journalImage(1);
    const Image b = journalImage(2);
    // Four entries over two distinct images: the images table keeps one row per image, and entries
    // point to them by hash.
    for (const Image* image : {&a, &b, &a, &a})
        ASSERT_TRUE(journal.append(record(JournalOperation::ReadPanel, image)));
    EXPECT_EQ(sqlNumber(path_, "SELECT count(*) FROM entries"), 4);
    EXPECT_EQ(sqlNumber(path_, "SELECT count(*) FROM images"), 2);
    EXPECT_EQ(sqlNumber(path_, "SELECT count(DISTINCT image_sha256) FROM entries"), 2);
}

TEST_F(JournalTest, ListsNewestFirstWithLimitAndTextFilter) {
    Journal journal = open();
    const Image image = journalImage(3);
    JournalRecord write = record(JournalOperation::WritePanel, &image);
    write.file = "/sites/Site-North.k4";
    JournalRecord failed = record(JournalOperation::ReadChip, nullptr, "/dev/ttyS1");
    failed.portName = "COM2";
    failed.result = JournalResult::Failed;
    failed.message = "Нет связи с МВ4";
    JournalRecord noted = record(JournalOperation::ReadPanel, &image);
    noted.note = "Объект Ёлочка";
    // Appended in this order, so the write is id 1, the failed chip read is 2 and the noted read
    // is 3.
    for (const JournalRecord& r : {write, failed, noted}) ASSERT_TRUE(journal.append(r));

    const struct {
        const char* text;
        std::size_t limit;
        std::vector<std::int64_t> ids;
    } cases[] = {
        {"", 0, {3, 2, 1}},
        {"", 2, {3, 2}},
        {"com2", 0, {2}},             // port, any letter case
        {"ttyusb0", 0, {3, 1}},       // device
        {"site-north", 0, {1}},       // file
        {"ёлочка", 0, {3}},           // note, Cyrillic capitals folded
        {"ЗАПИСЬ В ПРИБОР", 0, {1}},  // the operation in words
        {"read-", 0, {3, 2}},         // the operation by name
        {"ошибка", 0, {2}},           // the result in words
        {"МВ4", 0, {2}},              // the message
        {"COM1", 1, {3}},
        {"nothing like it", 0, {}},
    };
    // A limit of 0 means no limit, and the limit applies after filtering: COM1 matches 3 and 1,
    // and a limit of 1 keeps the newest.
    for (const auto& c : cases) {
        std::vector<JournalEntry> entries;
        ASSERT_TRUE(journal.list({c.text, c.limit}, entries));
        std::vector<std::int64_t> ids;
        for (const JournalEntry& e : entries) ids.push_back(e.id);
        EXPECT_EQ(ids, c.ids) << '"' << c.text << "\" limit " << c.limit;
    }
}

TEST_F(JournalTest, NoteIsKeptAndAMissingEntryIsSaid) {
    {
        Journal journal = open();
        ASSERT_TRUE(journal.append(record(JournalOperation::ReadPanel, nullptr)));
        ASSERT_TRUE(journal.setNote(1, "Объект 5, щит 2"));
        // A note for an id that was never appended is refused with NoEntry.
        EXPECT_EQ(journal.setNote(7, "x").fault, JournalFault::NoEntry);
    }
    Journal journal = open();
    JournalEntry e;
    ASSERT_TRUE(journal.entry(1, e));
    EXPECT_EQ(e.note, "Объект 5, щит 2");
}

TEST_F(JournalTest, NewFileIsWalWithTheSchemaVersionAndItsFolderMade) {
    // Neither the file nor its folders exist before the open, which makes both.
    ASSERT_FALSE(fs::exists(path_.parent_path()));
    Journal journal = open();
    ASSERT_TRUE(journal.openStatus().ok()) << journal.openStatus().message;
    EXPECT_TRUE(fs::is_regular_file(path_));
    EXPECT_EQ(sqlNumber(path_, "PRAGMA user_version"), 1);
    EXPECT_EQ(sqlText(path_, "PRAGMA journal_mode"), "wal");
}

TEST_F(JournalTest, OlderDatabaseIsBroughtUpAndKeepsWhatItHeld) {
    // A version-0 database another tool made, with a table of its own.
    fs::create_directories(path_.parent_path());
    // A plain SQLite file whose user_version was never set, so it reads as 0.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE mine (x); INSERT INTO mine VALUES (42);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    Journal journal = open();
    ASSERT_TRUE(journal.openStatus().ok()) << journal.openStatus().message;
    ASSERT_TRUE(journal.append(record(JournalOperation::ReadPanel, nullptr)));
    // The journal raised the version to 1, added its entries table and left the foreign table's
    // row as it was.
    EXPECT_EQ(sqlNumber(path_, "PRAGMA user_version"), 1);
    EXPECT_EQ(sqlNumber(path_, "SELECT x FROM mine"), 42);
    EXPECT_EQ(sqlNumber(path_, "SELECT count(*) FROM entries"), 1);
}

TEST_F(JournalTest, WithoutCreateAMissingJournalIsNotMade) {
    JournalOptions o = options();
    o.create = false;
    Journal journal(path_.string(), o);
    EXPECT_EQ(journal.openStatus().fault, JournalFault::CannotOpen);
    // Without create not even the folder is made, and later calls report the same fault.
    EXPECT_FALSE(fs::exists(path_.parent_path()));
    std::vector<JournalEntry> entries;
    EXPECT_EQ(journal.list({}, entries).fault, JournalFault::CannotOpen);
}

TEST_F(JournalTest, NearestAndEqualEarlierEntries) {
    Journal journal = open();
    const Image written = journalImage(1);
    Image sameSettings = written;  // another archive and archive pointer, the same settings
    // These two bytes lie outside the settings, as the comment above says, so equalEarlier still
    // matches this image with written.
    sameSettings.setByte(0x2FFE, 0x55);
    sameSettings.setByte(0x5000, 0x66);
    const Image other = journalImage(2);
    const Image chip = journalImage(3);

    // The failed write stores the other image, so entry 5 shares it with entry 3.
    JournalRecord failedWrite = record(JournalOperation::WritePanel, &other);
    failedWrite.result = JournalResult::Failed;
    ASSERT_TRUE(journal.append(record(JournalOperation::WritePanel, &written)));         // 1
    ASSERT_TRUE(journal.append(record(JournalOperation::ReadPanel, &sameSettings)));     // 2
    ASSERT_TRUE(journal.append(record(JournalOperation::ReadPanel, &other, "/dev/B")));  // 3
    ASSERT_TRUE(journal.append(record(JournalOperation::ReadChip, &chip)));              // 4
    ASSERT_TRUE(journal.append(failedWrite));                                            // 5
    ASSERT_TRUE(journal.append(record(JournalOperation::ReadPanel, nullptr)));           // 6

    // The query's fields are the device (empty for any device), the memory, an id that entries
    // must come before (0 for none), and whether failed entries are left out.
    auto nearest = [&](EarlierQuery q) {
        std::optional<JournalEntry> found;
        EXPECT_TRUE(journal.nearestEarlier(q, found));
        return found ? found->id : 0;
    };
    auto equal = [&](const Image& image, EarlierQuery q) {
        std::optional<JournalEntry> found;
        EXPECT_TRUE(journal.equalEarlier(image, q, found));
        return found ? found->id : 0;
    };
    const std::string a = "/dev/ttyUSB0";
    // Entries with an image of that memory; a failed one only when asked.
    EXPECT_EQ(nearest({a, JournalMemory::Panel, 0, true}), 2);
    // With failed entries allowed, the failed write 5 is nearest; entry 6 never counts, having no
    // image.
    EXPECT_EQ(nearest({a, JournalMemory::Panel, 0, false}), 5);
    EXPECT_EQ(nearest({a, JournalMemory::Panel, 2, true}), 1);
    EXPECT_EQ(nearest({a, JournalMemory::Panel, 1, true}), 0);
    EXPECT_EQ(nearest({a, JournalMemory::Chip, 0, true}), 4);
    EXPECT_EQ(nearest({"/dev/B", JournalMemory::Panel, 0, true}), 3);
    // Any device: 3 is the newest successful panel entry with an image, since 4 is a chip read.
    EXPECT_EQ(nearest({"", JournalMemory::Panel, 0, true}), 3);
    // The same settings: the write first, whatever the archive; any device.
    EXPECT_EQ(equal(sameSettings, {"", JournalMemory::Panel, 0, true}), 1);
    EXPECT_EQ(equal(written, {"", JournalMemory::Panel, 1, true}), 0);
    EXPECT_EQ(equal(other, {"", JournalMemory::Panel, 0, true}), 3);
    // Letting failed entries in, the failed write 5 holding the same image is found instead of the
    // read 3.
    EXPECT_EQ(equal(other, {"", JournalMemory::Panel, 0, false}), 5);
    // The chip image was only ever stored as chip memory, so the panel search finds nothing.
    EXPECT_EQ(equal(chip, {"", JournalMemory::Panel, 0, true}), 0);
    EXPECT_EQ(equal(chip, {"", JournalMemory::Chip, 0, true}), 4);
}

}  // namespace

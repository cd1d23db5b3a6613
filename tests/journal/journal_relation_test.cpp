/*
 * Checks relateRead, which relates a freshly read image to the journal's earlier entries for one
 * device and memory: Equal when an entry held the same settings, even with the archive moved,
 * otherwise Differs from the nearest entry with a count of changed settings, or NoEarlier.
 * readRelationText and differencesWords put this into Russian with the entry's local time, so the
 * fixture pins TZ to UTC+3 and restores it after each test.
 */
#include "journal/journal_relation.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include "image/regions.h"
#include "journal/journal_words.h"
#include "journal_fixture.h"

namespace {

using namespace r4;
using namespace r4::test;

// The status line's times in a fixed zone: UTC+3, as in Moscow.
class ReadRelationTest : public JournalTest {
  protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // An unset TZ is remembered as nullopt, so TearDown removes the variable instead of
        // leaving an empty one; tzset makes the C library reread the zone.
        savedTz_ = tz != nullptr ? std::optional<std::string>(tz) : std::nullopt;
        ::setenv("TZ", "MSK-3", 1);
        ::tzset();
    }
    void TearDown() override {
        if (savedTz_)
            ::setenv("TZ", savedTz_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    std::optional<std::string> savedTz_;
};

TEST_F(ReadRelationTest, EqualToAWriteOrDiffersFromTheNearestEntry) {
    Journal journal = open();
    Image written;
    written.setByte(region::kSlotTable, 3);
    JournalRecord write = record(JournalOperation::WritePanel, &written);
    write.file = "/sites/site1.k4";
    ASSERT_TRUE(journal.append(write));  // 1: 08:01 UTC, 11:01 local

    // The panel logged events since: the archive and its pointer moved, the settings did not.
    Image read = written;
    read.setWordBE(region::kArchivePointer, 0x3010);
    read.setByte(region::kArchive + 5, 9);
    ASSERT_TRUE(journal.append(record(JournalOperation::ReadPanel, &read)));  // 2
    ReadRelation relation;
    // The id 2 bounds the search to entries before it, so the read just appended is left out and
    // the write, whose settings match, is found.
    ASSERT_TRUE(relateRead(journal, read, "/dev/ttyUSB0", JournalMemory::Panel, 2, relation));
    EXPECT_EQ(relation.kind, ReadRelation::Kind::Equal);
    EXPECT_EQ(relation.entry.id, 1);
    EXPECT_EQ(readRelationText(relation),
              "Совпадает с записью в прибор от 15.01.2027 11:01 (site1.k4)");

    // Someone changed three settings on site; the nearest earlier entry is the read.
    Image changed = read;
    changed.setByte(region::kSlotTable + 2, 2);  // slot 2: МР1
    changed.setByte(region::kOptions, 0xFF);     // general options
    changed.setByte(region::kAccessCode, 0x34);  // access code
    // With no bound the newest entry, the read, is nearest; three settings were changed, and the
    // check asks only for at least three differences.
    ASSERT_TRUE(relateRead(journal, changed, "/dev/ttyUSB0", JournalMemory::Panel, 0, relation));
    EXPECT_EQ(relation.kind, ReadRelation::Kind::Differs);
    EXPECT_EQ(relation.entry.id, 2);
    EXPECT_GE(relation.differences, 3u);
    EXPECT_EQ(readRelationText(relation), "Отличается от чтения из прибора от 15.01.2027 11:02: " +
                                              differencesWords(relation.differences));

    // Another adapter, or the chip, has nothing earlier.
    ASSERT_TRUE(relateRead(journal, changed, "/dev/ttyS0", JournalMemory::Panel, 0, relation));
    EXPECT_EQ(relation.kind, ReadRelation::Kind::NoEarlier);
    EXPECT_EQ(readRelationText(relation),
              "В журнале обмена нет более ранних записей этого прибора");
    // No chip entry exists, so the chip memory also has nothing earlier.
    ASSERT_TRUE(relateRead(journal, written, "/dev/ttyUSB0", JournalMemory::Chip, 0, relation));
    EXPECT_EQ(relation.kind, ReadRelation::Kind::NoEarlier);
}

TEST_F(ReadRelationTest, OneChangedSettingIsOneDifference) {
    Journal journal = open();
    Image before;
    ASSERT_TRUE(journal.append(record(JournalOperation::ReadChip, &before)));
    Image after = before;
    // One byte in the options is one difference, and the text takes the singular form.
    after.setByte(region::kOptions, 0x01);
    ReadRelation relation;
    ASSERT_TRUE(relateRead(journal, after, "/dev/ttyUSB0", JournalMemory::Chip, 0, relation));
    EXPECT_EQ(relation.kind, ReadRelation::Kind::Differs);
    EXPECT_EQ(relation.differences, 1u);
    EXPECT_EQ(readRelationText(relation),
              "Отличается от чтения с микросхемы от 15.01.2027 11:01: 1 различие");
}

TEST_F(ReadRelationTest, AJournalFaultIsAnswered) {
    JournalOptions o = options();
    // Without create the absent file is not made, and relateRead hands back the journal's
    // CannotOpen fault.
    o.create = false;
    Journal journal(path_.string(), o);
    ReadRelation relation;
    EXPECT_EQ(relateRead(journal, Image(), "/dev/ttyUSB0", JournalMemory::Panel, 0, relation).fault,
              JournalFault::CannotOpen);
}

TEST(JournalWords, DifferencesAgreeWithTheNumber) {
    const struct {
        std::size_t count;
        const char* words;
    } cases[] = {{1, "1 различие"},   {2, "2 различия"},   {4, "4 различия"},
                 {5, "5 различий"},   {11, "11 различий"}, {12, "12 различий"},
                 {21, "21 различие"}, {22, "22 различия"}, {111, "111 различий"},
                 {0, "0 различий"}};
    // The word follows Russian number agreement: 1 and 21 take one form, 2, 4 and 22 another, and
    // 5, 11, 12, 111 and 0 the third.
    for (const auto& c : cases) EXPECT_EQ(differencesWords(c.count), c.words);
}

}  // namespace

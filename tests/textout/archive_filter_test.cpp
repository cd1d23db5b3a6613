// The archive's event groups, filters and counts.
#include "textout/archive_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <set>

#include "image/regions.h"
#include "textout/archive.h"
#include "textout/archive_counts.h"
#include "textout/archive_export.h"

namespace {

using r4::ArchiveFilter;
using r4::EventGroup;
using r4::Image;
namespace region = r4::region;

// Same layout as in the export tests: 16 bytes per record from region::kArchive.
void putRecord(Image& image, int index, std::initializer_list<std::uint8_t> bytes) {
    std::size_t at = region::kArchive + 16 * static_cast<std::size_t>(index);
    for (std::uint8_t b : bytes) image.setByte(at++, b);
}

// Each code 0x00–0xFE is checked against the table below, and any code found in no row must map to
// Other.
TEST(EventGroups, EveryCodeButFFIsInExactlyTheGroupItsRowNames) {
    // The rows as installers read them; every other code is "Прочие".
    std::set<int> alarm = {0x60, 0x61, 0x62, 0x64, 0x66, 0x68, 0x70, 0x73};
    std::set<int> fire = {0x0D, 0x71};
    std::set<int> fault = {0x02, 0x03, 0x04, 0x05, 0x06, 0x08, 0x0A};
    std::set<int> arming;
    // Each of these four families covers all 16 codes from its base, for example 0x10–0x1F.
    for (int family : {0x10, 0x30, 0x50, 0xA0})
        for (int c = family; c <= family + 0x0F; ++c) arming.insert(c);
    std::set<int> power = {0x00, 0x80, 0x83, 0xB0, 0xB3, 0xB4};
    std::set<int> tamper = {0xB1, 0xB2};
    std::set<int> link = {0xB7};
    for (int c = 0xC0; c <= 0xCF; ++c) link.insert(c);
    std::set<int> service = {0xB5, 0xB6, 0xB8, 0xB9};
    const std::pair<EventGroup, const std::set<int>*> rows[] = {
        {EventGroup::Alarm, &alarm}, {EventGroup::Fire, &fire},
        {EventGroup::Fault, &fault}, {EventGroup::Arming, &arming},
        {EventGroup::Power, &power}, {EventGroup::Tamper, &tamper},
        {EventGroup::Link, &link},   {EventGroup::Service, &service}};
    for (int code = 0; code <= 0xFE; ++code) {
        int rowsHolding = 0;
        EventGroup expected = EventGroup::Other;
        for (const auto& [group, codes] : rows)
            if (codes->count(code) != 0) {
                ++rowsHolding;
                expected = group;
            }
        // Guards the table itself, so that no code is listed in two groups.
        ASSERT_LE(rowsHolding, 1) << code;
        EXPECT_EQ(r4::eventGroup(static_cast<std::uint8_t>(code)), expected) << code;
    }
    // 0xFF has no group at all, since eventGroup returns an empty result for it.
    EXPECT_FALSE(r4::eventGroup(0xFF));
}

TEST(EventGroups, NamesAndListsOfTheCommandLine) {
    EXPECT_EQ(r4::eventGroupNamed("service"), EventGroup::Service);
    // Group names are matched exactly in lower case, so "Alarm" is rejected.
    EXPECT_FALSE(r4::eventGroupNamed("Alarm"));
    ArchiveFilter two;
    two.addGroup(EventGroup::Alarm);
    two.addGroup(EventGroup::Fire);
    EXPECT_EQ(r4::parseGroupList("alarm,fire"), two.groups);
    // Blanks around items are allowed and order does not matter, because the result is the
    // filter's group set.
    EXPECT_EQ(r4::parseGroupList(" fire , alarm "), two.groups);
    for (const char* wrong : {"", "alarm,", ",fire", "alarms", "alarm;fire"})
        EXPECT_FALSE(r4::parseGroupList(wrong)) << wrong;
}

TEST(LoopLists, NumbersAndRisingRanges) {
    const auto loops = [](std::initializer_list<int> list) {
        r4::LoopMask m;
        for (int l : list) m.set(l, true);
        return m;
    };
    EXPECT_EQ(r4::parseLoopList("5"), loops({5}));
    EXPECT_EQ(r4::parseLoopList("1-8,12"), loops({1, 2, 3, 4, 5, 6, 7, 8, 12}));
    // Loops run from 1 to 64, a range may have equal ends but must not fall, and blanks are
    // allowed around numbers and the dash.
    EXPECT_EQ(r4::parseLoopList(" 64 , 3 - 4 "), loops({3, 4, 64}));
    EXPECT_EQ(r4::parseLoopList("7-7"), loops({7}));
    for (const char* wrong :
         {"", " ", "0", "65", "3-1", "1-", "-3", "1,,2", "1,", "a", "1-2-3", "0005", "1.5"})
        EXPECT_FALSE(r4::parseLoopList(wrong)) << wrong;
}

TEST(FoldWords, LowerCaseAndSingleBlanks) {
    // Runs of blanks fold to one blank and blanks at both ends are dropped, and Cyrillic letters,
    // including Ё and Ѐ, are lowered like Latin ones.
    EXPECT_EQ(r4::foldWords("  ЧТЕНИЕ   Настроек "), "чтение настроек");
    EXPECT_EQ(r4::foldWords("ЁЖ Ѐ ЯЩИК АКБ 220В Abc"), "ёж ѐ ящик акб 220в abc");
}

// A small archive with one record of each kind a filter tells apart; position = ring index,
// except that the record with code 0xFF is never listed.
Image craftedArchive() {
    Image image;
    // The pointer names record 9 as the newest, which archiveTextLines shows as "Последняя запись
    // - 9".
    image.setWordBE(region::kArchivePointer, 0x3000 + 16 * 9);
    putRecord(image, 0, {12, 3, 8, 5, 0, 0x62, 0x10});     // 03.12 тревога, loop 5
    // Offset 1 holds the key less one (6 means key 7), and 0xFF at offset 6 names loops 1-8.
    putRecord(image, 1, {0, 6, 8, 10, 0, 0x31, 0xFF});     // key 7 снятие, loops 1-8
    putRecord(image, 2, {12, 3, 8, 15, 0, 0x03, 5});       // failed test, slot 5
    putRecord(image, 3, {12, 4, 9, 0, 0, 0x04, 0, 0x08});  // 04.12 обрыв, loop 12
    putRecord(image, 4, {12, 4, 9, 1, 0, 0x83});           // 04.12 включение
    putRecord(image, 5, {12, 4, 23, 59, 0, 0xC2});         // 04.12 обрыв связи
    // Code 0xFF is never listed, so listing positions after this record no longer equal ring
    // indexes.
    putRecord(image, 6, {12, 4, 23, 59, 30, 0xFF, 1});     // dropped
    putRecord(image, 7, {12, 5, 0, 1, 0, 0xB8});           // 05.12 чтение настроек
    putRecord(image, 8, {0, 7, 8, 20, 0, 0x11, 0x10});     // key 8 взятие, loop 5
    putRecord(image, 9, {13, 5, 8, 0, 0, 0x62, 0x10});     // month 13: no day
    return image;
}

struct FilterCase {
    const char* name;
    ArchiveFilter filter;
    // name becomes the parameterised test's name in INSTANTIATE_TEST_SUITE_P below.
    std::vector<int> records;  // ring indexes
};

ArchiveFilter groups(std::initializer_list<EventGroup> list) {
    ArchiveFilter f;
    for (EventGroup g : list) f.addGroup(g);
    return f;
}
ArchiveFilter loops(std::initializer_list<int> list, std::optional<int> slot = {}) {
    ArchiveFilter f;
    for (int l : list) f.loops.set(l, true);
    // An empty slot means no slot filter; with loops also set, a record matching either the loops
    // or the slot is shown.
    f.slot = slot;
    return f;
}
ArchiveFilter words(const char* text) {
    ArchiveFilter f;
    f.words = text;
    return f;
}
ArchiveFilter period(const char* from, const char* to) {
    ArchiveFilter f;
    f.period = {r4::parseIsoDate(from), r4::parseIsoDate(to)};
    return f;
}
ArchiveFilter near(int month, int day, int h, int m, int s) {
    ArchiveFilter f;
    // The time is given in seconds since midnight: 08:10:00 gives 8*3600 + 10*60 = 29400.
    f.near = r4::ArchiveMoment{{month, day}, h * 3600 + m * 60 + s};
    return f;
}

class ArchiveFilters : public testing::TestWithParam<FilterCase> {};

TEST_P(ArchiveFilters, SelectTheRecords) {
    const r4::ArchiveListing listing = r4::listArchive(craftedArchive());
    std::vector<int> shown;
    // filterArchive returns positions in listing.entries, which are mapped back to ring indexes so
    // that the skipped record 6 does not shift the expected lists.
    for (int position : r4::filterArchive(listing, GetParam().filter))
        shown.push_back(listing.entries[static_cast<std::size_t>(position)].index);
    EXPECT_EQ(shown, GetParam().records);
}

ArchiveFilter combined() {
    // Group, loop and period criteria must all hold at once; only the key record 1 (an arming on
    // Dec 3 naming loops 1-8) passes.
    ArchiveFilter f = groups({EventGroup::Arming});
    f.loops.set(5, true);
    f.period = {r4::parseIsoDate("2026-12-03"), r4::parseIsoDate("2026-12-03")};
    return f;
}
// Key 0: no key filter.
ArchiveFilter key(int n) {
    ArchiveFilter f;
    if (n > 0) f.key = n;
    return f;
}

// In a function, and no filter written as `{}`: GCC 12 at -O3 (mingw-w64) takes the string of
// a brace-initialised filter among testing::Values' temporaries for uninitialised.
std::vector<FilterCase> filterCases() {
    // Loop 5 includes record 1 through its 1-8 mask. Word matching ignores case. A near moment
    // takes records within ten minutes on the same day, bound included: from 08:25 only record 2
    // at 08:15 is exactly 10 minutes away, and record 7 at 00:01 on Dec 5 is two minutes after Dec
    // 4 23:59:59 but falls on another day.
    return {
        FilterCase{"none", key(0), {0, 1, 2, 3, 4, 5, 7, 8, 9}},
        FilterCase{"alarm", groups({EventGroup::Alarm}), {0, 9}},
        FilterCase{"alarmOrFault", groups({EventGroup::Alarm, EventGroup::Fault}), {0, 2, 3, 9}},
        FilterCase{"loop5", loops({5}), {0, 1, 8, 9}},
        FilterCase{"loop12", loops({12}), {3}},
        FilterCase{"slot5", loops({}, 5), {2}},
        FilterCase{"slot4", loops({}, 4), {}},
        FilterCase{"loop12OrSlot5", loops({12}, 5), {2, 3}},
        FilterCase{"key7", key(7), {1}},
        FilterCase{"key9", key(9), {}},
        FilterCase{"wordsAnyCase", words("ТРЕВОГА-"), {0, 9}},
        FilterCase{"wordsBlanks", words("чтение настроек"), {7}},
        FilterCase{"wordsFamily", words("связи по 3"), {5}},
        // Key records take the date before them; a record with no day lies in no period.
        FilterCase{"day", period("2026-12-03", "2026-12-03"), {0, 1, 2}},
        FilterCase{"overNewYear", period("2026-12-05", "2027-01-01"), {7, 8}},
        FilterCase{"nearWithinTenMinutes", near(12, 3, 8, 10, 0), {0, 1, 2}},
        FilterCase{"nearExactlyTenMinutes", near(12, 3, 8, 25, 0), {2}},
        FilterCase{"nearSameDayOnly", near(12, 4, 23, 59, 59), {5}},
        FilterCase{"combined", combined(), {1}},
        FilterCase{"combinedNextDay",
                   [] {
                       ArchiveFilter f = combined();
                       // Record 8 is the same kind of arming as record 1 and also names loop 5,
                       // but it takes Dec 5 from record 7, so only the open period from Dec 5
                       // reaches it.
                       f.period = {r4::parseIsoDate("2026-12-05"), {}};
                       return f;
                   }(),
                   {8}},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, ArchiveFilters, testing::ValuesIn(filterCases()),
                         [](const testing::TestParamInfo<FilterCase>& info) {
                             // Each case runs under its own name, for example
                             // ArchiveFilters.SelectTheRecords/Cases/loop5.
                             return std::string(info.param.name);
                         });

TEST(ArchiveSelection, TextAndCsvAreTheArchiveLinesOfTheRecordsShown) {
    const Image image = craftedArchive();
    const r4::ArchiveListing listing = r4::listArchive(image);
    const std::vector<std::string> all = r4::archiveLines(image);
    // Showing every entry must give the same lines as the plain archive listing.
    EXPECT_EQ(r4::archiveTextLines(listing, r4::allEntries(listing)), all);

    // Power and Link pick record 4 (0x83) and record 5 (0xC2).
    ArchiveFilter f = groups({EventGroup::Power, EventGroup::Link});
    const std::vector<int> shown = r4::filterArchive(listing, f);
    const std::vector<std::string> lines = r4::archiveTextLines(listing, shown);
    // "Последняя запись", the separator before the power-on record, its line, the link loss.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Последняя запись - 9");
    EXPECT_EQ(lines[1], r4::kPowerOnSeparator);
    const auto at = std::find(all.begin(), all.end(), lines[2]);
    ASSERT_NE(at, all.end());
    // The separator is the same one that comes before that record in the full listing, and the
    // link loss follows it directly.
    EXPECT_EQ(*(at - 1), r4::kPowerOnSeparator);
    EXPECT_EQ(*(at + 1), lines[3]);

    const std::vector<std::string> csv = r4::archiveCsvLines(listing, shown);
    ASSERT_EQ(csv.size(), 3u);
    // A record with no key, loops or slot ends in three empty fields.
    EXPECT_EQ(csv[1], "4,--12-04T09:01:00,0x83,включение,,,");
    EXPECT_EQ(csv[2], "5,--12-04T23:59:00,0xC2,Обрыв связи по 3 группе,,,");
}

TEST(ArchiveCounts, DaysInTheirOrderLoopsAndTheBusiest) {
    Image image;
    image.setWordBE(region::kArchivePointer, 0x3000 + 16 * 6);
    // Loop bytes 0x10 and 0x01 at offsets 6 and 7 give loop 5 and loop 9.
    putRecord(image, 0, {12, 31, 23, 0, 0, 0x62, 0x10, 0x01});  // 31.12 alarm, loops 5, 9
    putRecord(image, 1, {0, 0, 23, 30, 0, 0x11, 0xFF});         // arming: 31.12
    putRecord(image, 2, {1, 1, 0, 10, 0, 0x04, 0x01});          // 01.01 fault, loop 1
    putRecord(image, 3, {1, 1, 0, 20, 0, 0x04, 0x10});          // 01.01 fault, loop 5
    putRecord(image, 4, {1, 1, 0, 30, 0, 0x62, 0, 0x01});       // 01.01 alarm, loop 9
    // With no year stored, this Dec 31 counts into the first day's total of 3 along with records 0
    // and 1, rather than starting a new day.
    putRecord(image, 5, {12, 31, 1, 0, 0, 0x83});               // 31.12 again, a year on
    putRecord(image, 6, {40, 1, 1, 0, 0, 0xB6});                // no day
    const r4::ArchiveListing listing = r4::listArchive(image);
    const r4::ArchiveCounts counts = r4::countArchive(listing, r4::allEntries(listing));
    // All 7 records are counted, but record 6 with month 40 has no day, so only two days appear.
    EXPECT_EQ(counts.records, 7);
    ASSERT_EQ(counts.days.size(), 2u);
    EXPECT_EQ(counts.days[0].date, (r4::MonthDay{12, 31}));
    EXPECT_EQ(counts.days[0].total, 3);
    EXPECT_EQ(counts.days[0].groups[static_cast<int>(EventGroup::Arming)], 1);
    EXPECT_EQ(counts.days[1].date, (r4::MonthDay{1, 1}));
    EXPECT_EQ(counts.days[1].total, 3);
    EXPECT_EQ(counts.groups[static_cast<int>(EventGroup::Service)], 1);
    // Arming names loops 1-8 but counts for none of them.
    EXPECT_EQ(counts.alarms[4], 1);
    EXPECT_EQ(counts.faults[4], 1);
    EXPECT_EQ(counts.alarms[8], 2);
    EXPECT_EQ(counts.faults[0], 1);
    // Loop 5 has one alarm and one fault, loop 9 has two alarms and loop 1 has one fault, and the
    // second argument limits how many loops are returned.
    EXPECT_EQ(r4::busiestLoops(counts), (std::vector<int>{5, 9, 1}));
    EXPECT_EQ(r4::busiestLoops(counts, 2), (std::vector<int>{5, 9}));

    const std::vector<int> two = {2, 4};
    // Positions 2 and 4 hold the loop 1 fault and the loop 9 alarm, and the 7 passed in is the
    // total shown after "из".
    EXPECT_EQ(r4::archiveSummaryLines(r4::countArchive(listing, two), 7),
              (std::vector<std::string>{
                  "Событий: 2 из 7",
                  "  Тревоги                 1",
                  "  Пожар                   0",
                  "  Неисправности           1",
                  "  Взятие и снятие         0",
                  "  Питание                 0",
                  "  Корпус                  0",
                  "  Связь                   0",
                  "  Настройки и время       0",
                  "  Прочие                  0",
                  "Шлейфы с наибольшим числом тревог и неисправностей:",
                  "  шлейф  1:    1 (тревог 0, неисправностей 1)",
                  "  шлейф  9:    1 (тревог 1, неисправностей 0)",
              }));
}

TEST(ArchiveFilterWords, DescribeWhatIsChosen) {
    EXPECT_EQ(r4::describeFilter({}), "нет");
    // The description lists groups in fixed order rather than the order they were added, trims the
    // words and shows the near window as ±10 min.
    ArchiveFilter f = groups({EventGroup::Fire, EventGroup::Alarm});
    f.loops = *r4::parseLoopList("1-8,12");
    f.slot = 3;
    f.key = 5;
    f.words = " сработка ";
    f.near = r4::ArchiveMoment{{12, 3}, 8 * 3600 + 5 * 60};
    EXPECT_EQ(r4::describeFilter(f),
              "группы: Тревоги, Пожар; шлейфы: 1-8,12; слот 3; ключ 5; слова: \"сработка\"; "
              "рядом с 03.12 08:05:00 (±10 мин)");
    EXPECT_EQ(r4::describePeriod({}), "весь архив");
    EXPECT_EQ(r4::describePeriod({r4::parseIsoDate("2026-12-01"), r4::parseIsoDate("2026-12-31")}),
              "с 01.12.2026 по 31.12.2026");
    // A period with only an end is described by that end alone.
    EXPECT_EQ(r4::describePeriod({{}, r4::parseIsoDate("2026-12-31")}), "по 31.12.2026");
}

}  // namespace

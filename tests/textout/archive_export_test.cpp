/*
 * Checks the archive's CSV export and its date period by writing 16-byte records straight into an
 * Image, pointing the archive pointer at the newest one and comparing the lines that
 * archiveCsvLines and archiveLines produce. CSV output is parsed back by readCsv, so quoting is
 * checked by round trip rather than by exact text. parseIsoDate and ArchivePeriod::holds are
 * tested on their own and then together with the listing. In those listings, records that carry
 * only a key and a time take the date of the record before them.
 */
#include "textout/archive_export.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "image/regions.h"
#include "textout/archive.h"

namespace {

using r4::Image;
namespace region = r4::region;

// Record n starts 16 bytes per index after region::kArchive; bytes not given keep whatever the
// Image already holds.
void putRecord(Image& image, int index, std::initializer_list<std::uint8_t> bytes) {
    std::size_t at = region::kArchive + 16 * static_cast<std::size_t>(index);
    for (std::uint8_t b : bytes) image.setByte(at++, b);
}

// A small RFC 4180 reader: the rows of `text`, each split into fields.
std::vector<std::vector<std::string>> readCsv(const std::string& text) {
    // Starts with one row holding one empty field, so the first character always has a field to go
    // into.
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                rows.back().back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                rows.back().back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            rows.emplace_back(1);
            ++i;
        } else {
            rows.back().back() += c;
        }
    }
    // The CR LF at the end opens a row that stays empty, so input that does not end in CR LF loses
    // its last row, and empty input gives no rows.
    rows.pop_back();  // after the last line end
    return rows;
}

// Ends every line with CR LF, which is the form readCsv needs to keep the last row.
std::string joined(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) {
        text += row;
        text += "\r\n";
    }
    return text;
}

TEST(ArchiveCsv, FieldsRoundTripThroughAReader) {
    // A comma, doubled quotes, a lone quote, an empty field, an embedded CR LF and Cyrillic text
    // must all come back unchanged.
    const std::vector<std::string> fields = {"plain", "a,b", "say \"hi\"",   "\"",
                                             ",",     "",    "two\r\nlines", "шлейфы 1-3,5"};
    std::string row;
    for (const std::string& f : fields) {
        if (!row.empty()) row += ',';
        row += r4::csvField(f);
    }
    const auto rows = readCsv(row + "\r\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], fields);
}

TEST(ArchiveCsv, OneRowPerEventWithTheTextLinesFields) {
    Image image;
    image.setWordBE(region::kArchivePointer, 0x3000 + 16 * 9);
    // Month 12, day 3, 08:05:00, code 0x62; the loop bytes run from offset 6 with bit 0 as loop 1,
    // so 0x17 gives 1-3,5 and 0x80 at offset 13 gives loop 64.
    putRecord(image, 7, {0x0C, 0x03, 0x08, 0x05, 0x00, 0x62, 0x17, 0, 0, 0, 0, 0, 0, 0x80});
    // A leading 0 marks a key record: 0x04 shows as key 5 and 10:20:30 is written without a date.
    putRecord(image, 8, {0x00, 0x04, 0x0A, 0x14, 0x1E, 0x13, 0x01});
    // For code 0x03 the byte at offset 6 is a slot (5), not a loop mask, so the loop field stays
    // empty.
    putRecord(image, 9, {0x0C, 0x03, 0x08, 0x05, 0x00, 0x03, 0x05});
    const auto rows = readCsv(joined(r4::archiveCsvLines(image)));
    using Row = std::vector<std::string>;
    EXPECT_EQ(rows,
              (std::vector<Row>{
                  Row{"Запись", "Время", "Код", "Событие", "Ключ", "Шлейфы", "Слот"},
                  Row{"7", "--12-03T08:05:00", "0x62", "тревога-сработка", "", "1-3,5,64", ""},
                  Row{"8", "10:20:30", "0x13", "взятие 03", "5", "1", ""},
                  Row{"9", "--12-03T08:05:00", "0x03", "неисправность-тест не прошел", "", "", "5"},
              }));
}

TEST(ArchiveCsv, AnErasedArchiveGivesTheHeaderOnly) {
    Image image;
    // With the pointer and the whole record area set to 0xFF, as in erased memory, no record is
    // listed.
    image.fill(region::kArchivePointer, 2 + 0x5000, 0xFF);
    EXPECT_EQ(r4::archiveCsvLines(image), std::vector<std::string>{r4::kArchiveCsvHeader});
}

TEST(ArchiveCsv, FieldsOutOfRangeLeaveTheTimeEmpty) {
    Image image;
    putRecord(image, 0, {0x0D, 0x03, 0x08, 0x05, 0x00, 0x62});  // month 13
    putRecord(image, 1, {0x0C, 0x03, 0x18, 0x05, 0x00, 0x62});  // hour 24
    const auto rows = readCsv(joined(r4::archiveCsvLines(image)));
    // Both rows are still written; only their time fields are left out.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][1], "");
    EXPECT_EQ(rows[2][1], "");
}

TEST(ArchivePeriod, DatesAreReadStrictly) {
    EXPECT_EQ(r4::parseIsoDate("2024-02-29"), (r4::CalendarDate{2024, 2, 29}));
    // Leap days are checked against the year, and only four-digit years with two-digit months and
    // days are accepted, with nothing after them.
    for (const char* wrong : {"2023-02-29", "2024-13-01", "2024-00-10", "2024-1-01", "24-01-01",
                              "2024-01-32", "2024/01/01", "2024-01-01x", ""})
        EXPECT_FALSE(r4::parseIsoDate(wrong)) << wrong;
}

TEST(ArchivePeriod, BothEndsAreIncludedAndAYearIsNotStored) {
    struct Case {
        const char* from;
        const char* to;
        int month;
        int day;
        bool in;
    };
    // No year is stored, so holds compares only month and day: a range over New Year wraps, a year
    // or more covers every day, and a missing end leaves that side open up to Dec 31 or from Jan
    // 1.
    for (const Case& c : {
             Case{"2026-12-03", "2026-12-04", 12, 3, true},
             Case{"2026-12-03", "2026-12-04", 12, 4, true},
             Case{"2026-12-03", "2026-12-04", 12, 2, false},
             Case{"2026-12-03", "2026-12-04", 12, 5, false},
             Case{"2025-12-30", "2026-01-02", 12, 31, true},
             Case{"2025-12-30", "2026-01-02", 1, 2, true},
             Case{"2025-12-30", "2026-01-02", 1, 3, false},
             Case{"2025-03-01", "2026-03-01", 7, 7, true},
             Case{"2026-03-01", nullptr, 12, 31, true},
             Case{"2026-03-01", nullptr, 2, 28, false},
             Case{nullptr, "2026-03-01", 1, 1, true},
             Case{nullptr, "2026-03-01", 3, 2, false},
         }) {
        r4::ArchivePeriod period;
        if (c.from) period.from = r4::parseIsoDate(c.from);
        if (c.to) period.to = r4::parseIsoDate(c.to);
        EXPECT_EQ(period.holds(c.month, c.day), c.in)
            << (c.from ? c.from : "-") << " " << (c.to ? c.to : "-") << " " << c.month << "/"
            << c.day;
    }
}

TEST(ArchivePeriod, SelectsTheTextAndKeyEventsTakeTheDateBeforeThem) {
    Image image;
    image.setWordBE(region::kArchivePointer, 0x3000 + 16 * 5);
    // Records 1 and 3 are key records; each takes its date from the record before it, which is Dec
    // 2 and Dec 3 respectively.
    putRecord(image, 0, {12, 2, 9, 0, 0, 0x62, 1});  // 2 December
    putRecord(image, 1, {0, 1, 9, 30, 0, 0x13, 1});  // arming, no date: 2 December
    putRecord(image, 2, {12, 3, 7, 0, 0, 0x83});     // power on, 3 December
    putRecord(image, 3, {0, 2, 8, 0, 0, 0x33, 1});   // disarming: 3 December
    putRecord(image, 4, {12, 5, 9, 0, 0, 0x62, 2});  // 5 December
    r4::ArchivePeriod period{r4::parseIsoDate("2026-12-03"), r4::parseIsoDate("2026-12-04")};
    const std::vector<std::string> all = r4::archiveLines(image);
    ASSERT_EQ(all.size(), 7u);  // "Последняя запись", 5 records, one power-on separator
    // In all, the order is header, rec0, rec1, separator, rec2, rec3, rec4; the period keeps the
    // header, and it keeps the power-on separator together with the record that follows it.
    EXPECT_EQ(r4::archiveLines(image, period),
              (std::vector<std::string>{all[0], all[3], all[4], all[5]}));
    const auto csv = r4::archiveCsvLines(image, period);
    ASSERT_EQ(csv.size(), 3u);
    // The CSV has no separator rows, so only records 2 and 3 follow the header.
    EXPECT_EQ(csv[1].substr(0, 2), "2,");
    EXPECT_EQ(csv[2].substr(0, 2), "3,");
    EXPECT_EQ(r4::archiveLines(image, r4::ArchivePeriod{}), all);
}

}  // namespace

#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/image.h"
#include "textout/archive_listing.h"
#include "textout/archive_period.h"

// The event archive for scripts and spreadsheets: a selection of its records as arj.txt
// lines or as CSV.
namespace r4 {

// The arj.txt lines of the records at `shown` (positions in listing.entries, in listing
// order): the "Последняя запись" line, then their lines, with the line of equal signs kept
// before each power-on record.
std::vector<std::string> archiveTextLines(const ArchiveListing& listing,
                                          std::span<const int> shown);

// The archive text of "Архив" (archiveLines) restricted to the period.
std::vector<std::string> archiveLines(const Image& image, const ArchivePeriod& period);

// The header of the CSV form.
inline constexpr const char* kArchiveCsvHeader = "Запись,Время,Код,Событие,Ключ,Шлейфы,Слот";

// The records at `shown` as CSV rows (RFC 4180 quoting), the header first:
//   Запись  the ring index, as the text line shows it;
//   Время   ISO 8601 without a year: "--MM-DDThh:mm:ss" from the date and time fields, or
//           "hh:mm:ss" for a key event; empty when a field is out of range;
//   Код     the event code, "0x62";
//   Событие the event's words as the text line shows them, without the outer blanks;
//   Ключ    the key number of an arming or disarming record;
//   Шлейфы  the loops, compressed as in the text ("1-3,5,64");
//   Слот    the slot of a failed test.
std::vector<std::string> archiveCsvLines(const ArchiveListing& listing, std::span<const int> shown);

// The same for the records of the period, oldest first.
std::vector<std::string> archiveCsvLines(const Image& image, const ArchivePeriod& period = {});

// One CSV field: quoted, with its quotes doubled, when it holds a comma, a quote, CR or LF.
std::string csvField(std::string_view text);

}  // namespace r4

/*
 * Turns the panel's event archive ring into the arj.txt text. decodeArchiveRecord splits one
 * 16-byte record into its code, key or date, time, words, and either loops or a slot.
 * archiveRecordLine prints that event with its ring index. forEachArchiveRecord walks the ring
 * starting after the record the archive pointer names, so the oldest record comes first.
 * archiveLines joins these lines under the last-record line and puts a separator before each
 * power-on record. Besides the ring itself, the big-endian pointer word is the only state read.
 */
#include "textout/archive.h"

#include <array>
#include <string_view>

#include "image/loop_mask.h"
#include "image/regions.h"
#include "textout/correct_string.h"
#include "textout/format.h"

namespace r4 {

namespace {

using textout::appendDecimal;
using textout::appendf;

// Records with this event code give no event and no line, whatever their other bytes hold.
constexpr std::uint8_t kDropped = 0xFF;

struct FixedEvent {
    std::uint8_t code;
    std::string_view text;  // 30 characters
};

// These codes have fixed words. A code listed twice would keep its later text, because kFixedTexts
// is filled in table order.
constexpr std::array<FixedEvent, 30> kFixedEvents = {{
    {0x00, " разряд АКБ                   "}, {0x02, " неисправность-тампер         "},
    {0x03, " неисправность-тест не прошел "}, {0x04, " неисправность-обрыв          "},
    {0x05, " неисправность-КЗ             "}, {0x06, " неисправность-невзятие       "},
    {0x08, " неисправность-норма          "}, {0x0A, " авария СЗУ                   "},
    {0x0D, " внимание-пожар               "}, {0x60, " тревога-КЗ                   "},
    {0x61, " тревога-обрыв                "}, {0x62, " тревога-сработка             "},
    {0x64, " тревога-чужой                "}, {0x66, " тревога-тампер               "},
    {0x68, " тревога-норма                "}, {0x70, " ЭВ - тревожная кнопка        "},
    {0x71, " ЭВ - пожар                   "}, {0x73, " ЭВ - принуждение             "},
    {0x80, " прибор будет отключаться     "}, {0x83, " включение                    "},
    {0xB0, " восстановление АКБ           "}, {0xB1, " закрытие корпуса             "},
    {0xB2, " вскрытие корпуса             "}, {0xB3, " нет сети 220в                "},
    {0xB4, " восстановление 220в          "}, {0xB5, " изменено время               "},
    {0xB6, " изменены настройки           "}, {0xB7, " нет подтверждения ГЗ         "},
    {0xB8, " чтение   настроек            "}, {0xB9, " изменение даты               "},
}};

// The fixed text of each code, empty for codes without one.
constexpr std::array<std::string_view, 256> kFixedTexts = [] {
    // The array is value-initialised, so every code starts with an empty view. The lambda runs at
    // compile time.
    std::array<std::string_view, 256> texts{};
    for (const FixedEvent& e : kFixedEvents) texts[e.code] = e.text;
    return texts;
}();

// The key-event families that share one format: arming, disarming, installer, response group.
const char* keyFamilyWord(std::uint8_t code) {
    // Only the high nibble picks the family. The low nibble is printed after the word as a
    // two-digit number, so 0x35 reads " снятие 05".
    switch (code & 0xF0) {
        case 0x10:
            return " взятие";
        case 0x30:
            return " снятие";
        case 0x50:
            return " монтер";
        case 0xA0:
            return "   ГЗ  ";
        default:
            return nullptr;
    }
}

// " %2X": a blank and the code in upper-case hexadecimal, right-aligned in two places.
void appendHexCode(std::string& line, std::uint8_t code) {
    line += ' ';
    // Codes below 0x10 have one digit and need a second blank to fill two places: 0x07 gives "
    // 7".
    if (code < 0x10) {
        line += ' ';
        line += "0123456789ABCDEF"[code];
    } else {
        textout::appendHex2(line, code);
    }
}

// Family codes, including the 0xC0..0xCF connection-loss and restore range, get words of their own
// and therefore no hexadecimal code.
bool inFamily(std::uint8_t code) { return keyFamilyWord(code) != nullptr || (code & 0xF0) == 0xC0; }

}  // namespace

std::optional<ArchiveEvent> decodeArchiveRecord(std::span<const std::uint8_t, 16> rec) {
    bool empty = true;
    // Only bytes 0..13 decide emptiness; bytes 14 and 15 are never read here.
    for (std::size_t i = 0; i < 14; ++i)
        if (rec[i] != 0) empty = false;
    const std::uint8_t code = rec[5];
    if (empty || code == kDropped) return std::nullopt;

    ArchiveEvent event;
    event.code = code;
    const int high = code >> 4;
    // Codes with high nibble 1 or 3 hold a big-endian key number in bytes 0 and 1 instead of a
    // date, stored from 0: bytes 0x01, 0x02 give key 259.
    if (high == 0x1 || high == 0x3)
        event.key = (rec[0] << 8 | rec[1]) + 1;
    else
        event.date = {rec[1], rec[0]};
    event.time = {rec[2], rec[3], rec[4]};

    event.text.reserve(64);
    // The text is built in up to two parts: the fixed text or the hexadecimal code, then a
    // family's words. Code 0x20, in neither, reads " 20" alone, while 0xC3 reads " Обрыв связи по
    // 4 группе" plus blanks.
    if (!kFixedTexts[code].empty())
        event.text += kFixedTexts[code];
    else if (!inFamily(code))
        appendHexCode(event.text, code);
    if (const char* word = keyFamilyWord(code))
        appendf(event.text, "%s %.2d                    ", word, code & 0x0F);
    else if (code >= 0xC0 && code <= 0xC7)
        appendf(event.text, " Обрыв связи по %.1d группе      ", (code & 7) + 1);
    else if (code >= 0xC8 && code <= 0xCF)
        appendf(event.text, " Вост. связи по %.1d группе      ", (code & 7) + 1);

    // Only the text of code 3, "неисправность-тест не прошел", holds "не прошел": that
    // record names a slot instead of loops.
    if (code == 0x03)
        event.slot = rec[6];
    else
        for (std::size_t j = 0; j < 8; ++j) event.loops.bytes[j] = rec[6 + j];
    return event;
}

std::optional<std::string> archiveRecordLine(std::span<const std::uint8_t, 16> rec, int index) {
    const std::optional<ArchiveEvent> event = decodeArchiveRecord(rec);
    if (!event) return std::nullopt;

    // " %.4d Ключ: %.6d  Время: %.3d:%.3d:%.3d" for key events, otherwise
    // " %.4d Дата: %.3d/%.3d Время: %.3d:%.3d:%.3d".
    std::string line;
    line.reserve(192);
    line += ' ';
    // Index, date and time are zero-padded to fixed widths (4, 3, and 6 for a key), so ring index
    // 7 prints " 0007".
    appendDecimal(line, index, 4);
    if (event->key) {
        line += " Ключ: ";
        appendDecimal(line, *event->key, 6);
        line += "  Время: ";
    } else {
        line += " Дата: ";
        appendDecimal(line, event->date[0], 3);
        line += '/';
        appendDecimal(line, event->date[1], 3);
        line += " Время: ";
    }
    appendDecimal(line, event->time[0], 3);
    line += ':';
    appendDecimal(line, event->time[1], 3);
    line += ':';
    appendDecimal(line, event->time[2], 3);
    line += event->text;

    // A failed-test line ends with its slot and goes through correct_string. Every other line ends
    // with its compressed loop list and is returned as built.
    if (event->slot) {
        line += "слот ";
        appendDecimal(line, *event->slot);
        line += ',';
        return correct_string(line);
    }
    line += "Шлейфы:";
    appendCompressedLoops(line, event->loops);
    return line;
}

std::optional<std::string> archiveLastRecordLine(const Image& image) {
    const int pointer = image.wordBE(region::kArchivePointer);
    // A pointer at or before the ring's start names no record. Otherwise its byte offset into the
    // ring divided by 16 is the record number, so an offset of 48 prints 3.
    if (pointer <= static_cast<int>(region::kArchive)) return std::nullopt;
    return textout::strprintf("Последняя запись - %d",
                              (pointer - static_cast<int>(region::kArchive)) / 16);
}

void forEachArchiveRecord(
    const Image& image,
    const std::function<void(int index, std::span<const std::uint8_t, 16> record)>& f) {
    const int pointer = image.wordBE(region::kArchivePointer);
    // This is the same record number the last-record line prints, or -1 when the pointer names
    // none, so the walk then starts at record 0.
    const int newest = pointer > static_cast<int>(region::kArchive)
                           ? (pointer - static_cast<int>(region::kArchive)) / 16
                           : -1;
    // Oldest first: the record after the newest. A pointer beyond the ring starts at 0.
    int index = newest + 1;
    // When the newest record sits in the ring's final slot, newest + 1 equals the record count and
    // also wraps to 0 here.
    if (index >= region::kArchiveRecords) index = 0;
    const std::uint8_t* ring = image.data() + region::kArchive;
    // Makes exactly kArchiveRecords calls, each record once, empty ones included; the callback
    // decides what to skip.
    for (int step = 0; step < region::kArchiveRecords; ++step) {
        f(index, std::span<const std::uint8_t, 16>(
                     ring + region::kArchiveRecordSize * static_cast<std::size_t>(index), 16));
        index = (index + 1) % region::kArchiveRecords;
    }
}

std::vector<std::string> archiveLines(const Image& image) {
    std::vector<std::string> lines;
    // Reserves one line per record plus the last-record line; separators may still grow the
    // vector.
    lines.reserve(region::kArchiveRecords + 1);
    if (auto last = archiveLastRecordLine(image)) lines.push_back(std::move(*last));
    forEachArchiveRecord(image, [&](int index, std::span<const std::uint8_t, 16> rec) {
        if (auto line = archiveRecordLine(rec, index)) {
            // The separator is added only when the power-on record itself yields a line.
            if (rec[5] == kPowerOnEvent) lines.emplace_back(kPowerOnSeparator);
            lines.push_back(std::move(*line));
        }
    });
    return lines;
}

}  // namespace r4

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "image/keys.h"

// The words the report prints for one stored value, shared by the report and the comparison
// of two configurations so that both tell a setting the same way.
namespace r4 {

// The group column of a key line ("Зона   ", "Раздел ", "Монтер     ", "ГЗ         ",
// "неисп.     "); nothing for an undefined group byte.
const char* keyGroupColumn(KeyGroupRef::Kind kind);

// The parameter text of a loop record in pieces, each as the report appends it
// (" охранный, ", "круглосуточный, ", ...); an empty piece is left out.
enum LoopWord : int {
    kLoopType,
    kLoopAllDay,
    kLoopTamper,
    kLoopReaction,
    kLoopDelay,
    kLoopConfirmation,
    kLoopTripLimit,
    kLoopSound,
    kLoopVerification,
    kLoopHighlight,
    kLoopPair,
    kLoopWordCount
};
using LoopWords = std::array<std::string_view, kLoopWordCount>;
LoopWords loopWords(std::uint8_t t, std::uint8_t y, std::uint8_t x);
// Loop record byte 2, bit 5: the report prints "отключен" alone.
inline constexpr std::uint8_t kLoopSwitchedOff = 0x20;
inline constexpr const char* kLoopSwitchedOffWord = "отключен";

// The work time the report prints after a relay's mode: "<n>сек" or "без ограничения" for
// modes that have one, nothing otherwise.
std::string relayWorkTimeText(int modeByte, int workTime);
// The report's words for mode byte bits 7 and 6.
inline constexpr const char* kRelayTamperPanel = "тампер МЦ ";
inline constexpr const char* kRelayTamperModules = "тамперы модулей ";

// The three duration lines of a sound block, in the report's order.
struct SoundDuration {
    std::size_t byte;       // within the sounder record
    std::string_view name;  // "При тревоге", ...
    const char* unlimited;  // the line for 255
    const char* timed;      // the line's format for 1..254
};
inline constexpr std::array<SoundDuration, 3> kSoundDurations{{
    {9, "При тревоге", "При тревоге - без ограничения", "При тревоге       : %d сек."},
    {10, "При пожаре", "При пожаре  - без ограничения", "При пожаре        : %d сек."},
    {8, "При неисправности", "При неисправности - без ограничения", "При неисправности : %d сек."},
}};
// The value part of a duration line: "<n> сек.", "без ограничения", or empty for 0.
std::string soundDurationText(int value);

// The flag lines of a sounder record, by bit 0..4. The sound alarm (record 3) shows bits 3
// and 4 only.
inline constexpr std::array<const char*, 5> kSounderFlagWords{
    "дублирует СЗО(тревога)",
    "дублирует СЗО(пожар)",
    "дублирует СЗО(неисправность)",
    "контроль тампера прибора",
    "контроль тамперов выносных модулей",
};
// The heading of sounder record 0..3.
const char* sounderHeading(int record);

// The units of the external modules word, by bit 0..11, and the three options of the general
// options byte, by bit 0..2, as their check boxes are captioned.
inline constexpr std::array<const char*, 12> kExternalModuleNames{
    "МДВ1", "МДВ2", "МДВ3", "МДВ4", "БИ1", "БИ2", "БИ3", "БИ4", "МК1", "МК2", "МК3", "МК4"};
inline constexpr std::array<const char*, 3> kOptionNames{
    "Автовзятие шлейфов", "Запрет программирования по шине",
    "Работа только от внешнего источника 12В."};

}  // namespace r4

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace r4 {

// The four sound outputs, one 12-byte record each: loop mask (bytes 0..7), durations on a
// fault, an alarm and a fire (bytes 8, 9, 10) and a flag byte (byte 11). The editor shows
// them in another order than they are stored: tab 0 is record 3, tabs 1..3 records 0..2.
inline constexpr int kSounderCount = 4;
inline constexpr int kExternalSounderRecord = 3;  // the external-sounder relay ("Реле СЗО")

// What a duration byte of a sounder record is for.
enum class SounderEvent { Fault, Alarm, Fire };

// Flag byte bits.
enum SounderFlag : int {
    kRepeatRelayOnAlarm = 0,  // records 0..2 only
    kRepeatRelayOnFire = 1,   // records 0..2 only
    kRepeatRelayOnFault = 2,  // records 0..2 only
    kPanelTamperIsFault = 3,
    kBlockTamperIsFault = 4,
};

// The record an editor tab (0..3) shows; nothing for any other tab.
std::optional<int> sounderRecordOfTab(int tab);

std::size_t sounderRecordOffset(int record);  // record 0..3; the loop mask starts here
std::size_t sounderDurationOffset(int record, SounderEvent event);
std::size_t sounderFlagOffset(int record);

// The duration item (0..9) that shows a stored duration byte: the smallest offered value
// not below it.
int SetBeeperParameter(std::uint8_t code);

}  // namespace r4

#pragma once

#include <string_view>

namespace r4 {

// Relay mode code: the low four bits of a relay record's mode byte.
inline constexpr int relayMode(int modeByte) { return modeByte & 0x0F; }

// The mode's item text in the relay editor ("Отключено", ...), mode 0..15.
std::string_view relayModeCaption(int mode);

// The short form the report prints after the relay number ("(отключено)", ...), mode 0..15.
std::string_view relayModeShortText(int mode);

// Modes whose work time means something (3..6 and 8..11); the report prints it only for them.
bool relayModeHasWorkTime(int mode);

}  // namespace r4

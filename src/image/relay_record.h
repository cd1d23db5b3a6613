#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image.h"
#include "image/loop_mask.h"
#include "image/modules.h"

namespace r4 {

// What the relay panel shows for one relay record.
struct RelaySettings {
    int mode = 0;              // mode code 0..15, the item of "Режим работы"
    bool panelTamper = false;  // "Контроль тампера МЦ-4", mode byte bit 6
    bool blockTamper = false;  // "Контроль тампера БИ-4", mode byte bit 7
    LoopMask loops;            // the loops that drive the relay
    int timeItem = 0;          // item of "Время работы, сек." (offered durations)
    bool operator==(const RelaySettings&) const = default;
};

inline constexpr std::size_t kRelayLoopMask = 1;  // within a relay record
inline constexpr std::size_t kRelayWorkTime = 9;

std::size_t relayRecordOffset(int index);  // record index 0..63

// The first relay number (1, 5, ... 61) of relay module МРk, k = 1..16.
inline constexpr int firstRelayOf(int module) { return 4 * (module - 1) + 1; }

// Reads record `index`: the mode is the low four bits, and a work time that is not offered
// shows as the next offered value up.
RelaySettings decodeRelayRecord(const Image& image, int index);
// Rewrites all ten bytes of record `index`; bits 4 and 5 of the mode byte come out 0.
void encodeRelayRecord(Image& image, int index, const RelaySettings& settings);

// The mode byte for a mode and the two tamper flags.
std::uint8_t relayModeByte(int mode, bool panelTamper, bool blockTamper);

// A loop counts for a relay only when its box is both enabled and ticked.
LoopMask enabledAndTicked(const LoopMask& ticked, const LoopMask& enabled);
// The loops whose loop module is installed: the boxes the loop-box rule enables.
LoopMask installedLoops(const InstalledModules& installed);

// Resets record `index` to the empty state (all ten bytes 0).
void ClearReleParameter(Image& image, int index);

}  // namespace r4

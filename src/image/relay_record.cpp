#include "image/relay_record.h"

#include <stdexcept>

#include "image/duration.h"
#include "image/regions.h"
#include "image/relay_modes.h"

namespace r4 {

std::size_t relayRecordOffset(int index) {
    if (index < 0 || index >= region::kRelayCount) throw std::out_of_range("relay record index");
    return region::kRelayTable + region::kRelayRecordSize * static_cast<std::size_t>(index);
}

RelaySettings decodeRelayRecord(const Image& image, int index) {
    const std::size_t at = relayRecordOffset(index);
    const std::uint8_t modeByte = image.byte(at);
    RelaySettings s;
    s.mode = relayMode(modeByte);
    s.panelTamper = (modeByte >> 6) & 1;
    s.blockTamper = (modeByte >> 7) & 1;
    s.loops = LoopMask::read(image, at + kRelayLoopMask);
    s.timeItem = durationItem(image.byte(at + kRelayWorkTime));
    return s;
}

std::uint8_t relayModeByte(int mode, bool panelTamper, bool blockTamper) {
    return static_cast<std::uint8_t>((mode & 0x0F) | (panelTamper ? 0x40 : 0) |
                                     (blockTamper ? 0x80 : 0));
}

void encodeRelayRecord(Image& image, int index, const RelaySettings& s) {
    const std::size_t at = relayRecordOffset(index);
    const std::uint8_t time = durationCode(s.timeItem);
    image.setByte(at, relayModeByte(s.mode, s.panelTamper, s.blockTamper));
    s.loops.write(image, at + kRelayLoopMask);
    image.setByte(at + kRelayWorkTime, time);
}

LoopMask enabledAndTicked(const LoopMask& ticked, const LoopMask& enabled) {
    LoopMask m = ticked;
    m &= enabled;
    return m;
}

LoopMask installedLoops(const InstalledModules& installed) {
    LoopMask m;
    for (int loop = 1; loop <= region::kLoopCount; ++loop)
        m.set(loop, installed.loopAvailable(loop));
    return m;
}

void ClearReleParameter(Image& image, int index) {
    image.fill(relayRecordOffset(index), region::kRelayRecordSize, 0);
}

}  // namespace r4

#include "textout/report.h"

#include <array>

#include "image/groups.h"
#include "image/keys.h"
#include "image/loop_mask.h"
#include "image/regions.h"
#include "image/relay_modes.h"
#include "textout/correct_string.h"
#include "textout/format.h"
#include "textout/report_words.h"

namespace r4 {

namespace {

using textout::appendDecimal;
using textout::appendf;
using textout::strprintf;

using Lines = std::vector<std::string>;

void separator(Lines& out) { out.emplace_back(kReportSeparator); }

void keys(const Image& image, Lines& out) {
    int n = 0;
    for (int k = 0; k < region::kKeyCount; ++k)
        if (!KeyEmpty(image, k)) ++n;
    if (n == 0) {
        out.emplace_back(" Ключей   нет");
        return;
    }
    out.push_back(strprintf(" Ключи - %d ", n));
    separator(out);
    for (int k = 0; k < region::kKeyCount; ++k) {
        if (KeyEmpty(image, k)) continue;
        // " %.3d Код:%.2X%.2X%.2X%.2X%.2X%.2X " and then by the group byte
        // "Зона   %.3d Номер:%.3d ", "Раздел %.3d Номер:%.3d ", "Монтер     Номер:%.3d ",
        // "ГЗ         Номер:%.3d " or "неисп.     Номер:%.3d ".
        const KeyGroupRef ref = keyGroupRef(keyGroup(image, k));
        const char* group = keyGroupColumn(ref.kind);
        if (!group) continue;  // an undefined group byte: counted above, but no line
        std::string line;
        line.reserve(64);
        line += ' ';
        appendDecimal(line, k, 3);
        line += " Код:";
        line += keyCodeHex(keyCode(image, k));
        line += ' ';
        line += group;
        if (ref.number != 0) {
            appendDecimal(line, ref.number, 3);
            line += ' ';
        }
        line += "Номер:";
        appendDecimal(line, keyNumber(image, k) + 1, 3);
        line += ' ';
        out.push_back(std::move(line));
    }
    separator(out);
}

void zones(const Image& image, Lines& out) {
    int n = 0;
    for (int z = 0; z < kZoneCount; ++z)
        if (!ZonaEmpty(image, z)) ++n;
    if (n == 0) {
        out.emplace_back(" Зон      нет");
        return;
    }
    out.push_back(strprintf(" Зоны - %d ", n));
    separator(out);
    for (int z = 1; z <= kZoneCount; ++z) {
        if (ZonaEmpty(image, z - 1)) continue;
        std::string line = strprintf("зона %.3d Шлейфы:", z);
        appendCompressedLoops(line, zoneMask(image, z));
        out.push_back(std::move(line));
    }
    separator(out);
}

void partitions(const Image& image, Lines& out) {
    int n = 0;
    for (int p = 0; p < kPartitionCount; ++p)
        if (!EmptyRazdel(image, p)) ++n;
    if (n == 0) {
        out.emplace_back(" Разделов нет");
        return;
    }
    out.push_back(strprintf(" Разделы - %d ", n));
    separator(out);
    for (int p = 1; p <= kPartitionCount; ++p) {
        if (EmptyRazdel(image, p - 1)) continue;
        std::string line = strprintf(" %.3d Шлейфы:", p);
        appendCompressedLoops(line, partitionMask(image, p));
        out.push_back(std::move(line));
    }
}

void passThroughZones(const Image& image, Lines& out) {
    int n = 0;
    for (int s = 0; s < kPassThroughCount; ++s)
        if (!SZonaEmpty(image, s)) ++n;
    if (n == 0) {
        out.emplace_back(" Связанных зон нет");
        return;
    }
    out.emplace_back();
    out.push_back(strprintf(" Проходные зоны - %d ", n));
    separator(out);
    for (int s = 1; s <= kPassThroughCount; ++s) {
        if (SZonaEmpty(image, s - 1)) continue;
        const LoopMask through = passThroughMask(image, s);
        const LoopMask linked = linkedLoopMask(image, s);
        std::string line;
        for (int z = 1; z <= kZoneCount; ++z)
            if (!ZonaEmpty(image, z - 1) && zoneMask(image, z) == through)
                line = strprintf(" %d проходная зона %.2d ", s, z);
        line += "связанные зоны: ";
        for (int z = 1; z <= kZoneCount; ++z) {
            const LoopMask zone = zoneMask(image, z);
            if (!zone.empty() && zone.sharesLoopWith(linked)) appendf(line, "%.2d, ", z);
        }
        out.push_back(std::move(line));
    }
    separator(out);
}

// Returns which loops are present: those of the loop modules named by the slot table.
LoopMask modules(const Image& image, Lines& out) {
    LoopMask present;
    int n = 0;
    for (int i = 0; i < region::kSlotCount; ++i)
        if (image.byte(region::kSlotTable + 2 * static_cast<std::size_t>(i)) != 0) ++n;
    if (n == 0) {
        out.emplace_back(" Внутренних модулей нет");
        return present;
    }
    out.push_back(strprintf(" Внутренние модули - %d ", n));
    separator(out);
    for (int i = 1; i <= region::kSlotCount; ++i) {
        const std::size_t at = region::kSlotTable + 2 * static_cast<std::size_t>(i - 1);
        const int type = image.byte(at);
        const int number = image.byte(at + 1);
        switch (type) {
            case 3:
                out.push_back(strprintf(" %.2d  модуль шлейфов МШС%d", i, number + 1));
                if (number < 8) present.bytes[static_cast<std::size_t>(number)] = 0xFF;
                break;
            case 1:
                out.push_back(strprintf(" %.2d  модуль доступа  МД%d", i, number + 1));
                break;
            case 2:
                out.push_back(strprintf(" %.2d  модуль реле     МР%d", i, number + 1));
                break;
            case 4:
                out.push_back(strprintf(" %.2d  модуль связи    МС%d", i, number + 1));
                break;
            default:
                break;
        }
    }
    separator(out);
    return present;
}

std::size_t relayOffset(int r) {
    return region::kRelayTable + region::kRelayRecordSize * static_cast<std::size_t>(r - 1);
}
LoopMask relayLoops(const Image& image, int r) { return LoopMask::read(image, relayOffset(r) + 1); }
LoopMask indicatorLoops(const Image& image, int i) {
    return LoopMask::read(
        image, region::kIndicatorTable1 + region::kLoopMaskSize * static_cast<std::size_t>(i - 1));
}

std::string loopParameters(const Image& image, int loop, const std::array<LoopMask, 64>& relays,
                           const std::array<LoopMask, 64>& indicators) {
    const std::size_t at =
        region::kLoopTable + region::kLoopRecordSize * static_cast<std::size_t>(loop - 1);
    const int t = image.byte(at);
    const int y = image.byte(at + 1);
    const int x = image.byte(at + 2);
    if (x & kLoopSwitchedOff) return kLoopSwitchedOffWord;

    std::string text;
    for (std::string_view word :
         loopWords(static_cast<std::uint8_t>(t), static_cast<std::uint8_t>(y),
                   static_cast<std::uint8_t>(x)))
        text += word;

    bool relayHeading = false;
    for (int r = 1; r <= region::kRelayCount; ++r) {
        if (!relays[static_cast<std::size_t>(r - 1)].has(loop)) continue;
        if (!relayHeading) text += " Реле: ";
        relayHeading = true;
        appendf(text, " %d", r);
        text += relayModeShortText(image.byte(relayOffset(r)));
    }
    bool indicatorHeading = false;
    for (int i = 1; i <= 64; ++i) {
        if (!indicators[static_cast<std::size_t>(i - 1)].has(loop)) continue;
        if (!indicatorHeading) text += " Индикаторы: ";
        indicatorHeading = true;
        appendf(text, "%d ", i);
    }
    return text;
}

void loopSection(const Image& image, const LoopMask& present, Lines& out) {
    if (!present.empty()) {
        std::array<LoopMask, 64> relays;
        std::array<LoopMask, 64> indicators;
        for (int r = 1; r <= 64; ++r)
            relays[static_cast<std::size_t>(r - 1)] = relayLoops(image, r);
        for (int i = 1; i <= 64; ++i)
            indicators[static_cast<std::size_t>(i - 1)] = indicatorLoops(image, i);
        out.emplace_back(" параметры шлейфов ");
        separator(out);
        forEachLoop(present, [&](int loop) {
            out.push_back(strprintf("%.2d ", loop) +
                          loopParameters(image, loop, relays, indicators));
        });
    }
    separator(out);
}

void indicatorSection(const Image& image, Lines& out) {
    for (int i = 1; i <= 64; ++i) {
        const LoopMask mask = indicatorLoops(image, i);
        if (mask.empty()) continue;
        std::string text = strprintf(" Индикатор %d -  шлейфы: ", i);
        appendCompressedLoops(text, mask);
        out.push_back(std::move(text));
    }
    separator(out);
}

void relaySection(const Image& image, Lines& out) {
    for (int r = 1; r <= region::kRelayCount; ++r) {
        const LoopMask mask = relayLoops(image, r);
        if (mask.empty()) continue;
        const int mode = image.byte(relayOffset(r));
        const int time = image.byte(relayOffset(r) + 9);
        std::string text = strprintf(" Реле %d", r);
        text += relayModeShortText(mode);
        text += relayWorkTimeText(mode, time);
        if (mode & 0x80) text += kRelayTamperPanel;
        if (mode & 0x40) text += kRelayTamperModules;
        text += " - шлейфы: ";
        appendCompressedLoops(text, mask);
        out.push_back(std::move(text));
    }
    separator(out);
}

void lineSection(const Image& image, Lines& out) {
    for (int l = 1; l <= 8; ++l) {
        const std::size_t at = region::kLineTable + 2 * static_cast<std::size_t>(l - 1);
        const int mask = image.byte(at);
        const int address = image.byte(at + 1);
        if (mask == 0) continue;
        std::string text = strprintf(" Связь %d", l);
        if (address != 0) appendf(text, " Адрес: %d", address);
        text += " - МШС: ";
        for (int b = 0; b < 8; ++b)
            if ((mask >> b) & 1) appendf(text, "%d,", b + 1);
        out.push_back(correct_string(text));
    }
    separator(out);
}

std::size_t sounderOffset(int s) {
    return region::kSounderTable + region::kSounderRecordSize * static_cast<std::size_t>(s);
}

void soundBlock(const Image& image, int s, Lines& out) {
    const std::size_t at = sounderOffset(s);
    for (const SoundDuration& d : kSoundDurations) {
        const int value = image.byte(at + d.byte);
        if (value == 255)
            out.emplace_back(d.unlimited);
        else if (value != 0)
            out.push_back(strprintf(d.timed, value));
    }
    const LoopMask loops = LoopMask::read(image, at);
    std::string line = "Шлейфы:";
    if (loops.empty())
        line += " - нет";
    else
        appendCompressedLoops(line, loops);
    out.push_back(std::move(line));
}

void beeper(const Image& image, int s, Lines& out) {
    out.emplace_back(sounderHeading(s));
    soundBlock(image, s, out);
    const int flags = image.byte(sounderOffset(s) + 11);
    for (int bit = 0; bit < 5; ++bit)
        if ((flags >> bit) & 1) out.emplace_back(kSounderFlagWords[static_cast<std::size_t>(bit)]);
}

void sounders(const Image& image, Lines& out) {
    out.emplace_back(sounderHeading(3));
    soundBlock(image, 3, out);
    const int flags = image.byte(sounderOffset(3) + 11);
    for (int bit = 3; bit < 5; ++bit)
        if ((flags >> bit) & 1) out.emplace_back(kSounderFlagWords[static_cast<std::size_t>(bit)]);
    separator(out);
    beeper(image, 0, out);
    separator(out);
    beeper(image, 1, out);
    separator(out);
    beeper(image, 2, out);
}

}  // namespace

std::vector<std::string> reportLines(const Image& image) {
    Lines out;
    out.reserve(1400);
    keys(image, out);
    zones(image, out);
    partitions(image, out);
    passThroughZones(image, out);
    const LoopMask present = modules(image, out);
    loopSection(image, present, out);
    indicatorSection(image, out);
    relaySection(image, out);
    lineSection(image, out);
    sounders(image, out);
    return out;
}

}  // namespace r4

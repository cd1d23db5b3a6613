#include "textout/diff.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "image/groups.h"
#include "image/indicators.h"
#include "image/keys.h"
#include "image/line_record.h"
#include "image/loop_mask.h"
#include "image/loop_record.h"
#include "image/modules.h"
#include "image/regions.h"
#include "image/relay_modes.h"
#include "image/relay_record.h"
#include "image/sounder_record.h"
#include "textout/correct_string.h"
#include "textout/format.h"
#include "textout/loaded_image.h"
#include "textout/report_words.h"

namespace r4 {

namespace {

using textout::appendf;
using textout::strprintf;

using Value = std::optional<std::string>;

constexpr std::size_t kArea = region::kConfigAreaSize;

// A report word without the blanks and commas that join it to the next one.
Value word(std::string_view text) {
    const auto first = text.find_first_not_of(" ,");
    if (first == std::string_view::npos) return std::nullopt;
    const auto last = text.find_last_not_of(" ,");
    return std::string(text.substr(first, last - first + 1));
}

// A loop list as the report compresses it ("1-3,5,64"); nothing for an empty mask.
Value loopList(const LoopMask& mask) {
    if (mask.empty()) return std::nullopt;
    std::string text;
    appendCompressedLoops(text, mask);
    return word(text);
}

void appendValue(std::string& line, const Value& value, const char* absent) {
    if (value) {
        line += '"';
        line += *value;
        line += '"';
    } else {
        line += absent;
    }
}

void appendHexBytes(std::string& line, const Image& image, std::size_t from, std::size_t count) {
    constexpr std::size_t kShown = 16;
    line += '"';
    for (std::size_t i = 0; i < count && i < kShown; ++i) {
        if (i != 0) line += ' ';
        textout::appendHex2(line, image.byte(from + i));
    }
    if (count > kShown) line += " ...";
    line += '"';
}

std::string addressRange(std::size_t from, std::size_t count) {
    // %llX: mingw's printf does not know %zX.
    const auto first = static_cast<unsigned long long>(from);
    const auto last = static_cast<unsigned long long>(from + count - 1);
    return count == 1 ? strprintf("0x%.4llX", first) : strprintf("0x%.4llX-0x%.4llX", first, last);
}

class Comparer {
  public:
    Comparer(const Image& a, const Image& b) : a_(a), b_(b) {}

    const Image& a() const { return a_; }
    const Image& b() const { return b_; }

    void group(std::string title) {
        if (!out_.empty() && out_.back().lines.empty()) out_.pop_back();
        out_.push_back({std::move(title), {}});
    }

    // Counts the bytes as told by the comparison under way; true when any of them differs.
    // Only a differing byte can be left untold, so equal ones need no mark.
    bool differs(std::size_t from, std::size_t count) {
        if (!bytesDiffer(from, count)) return false;
        std::fill_n(covered_.begin() + static_cast<std::ptrdiff_t>(from), count, true);
        return true;
    }

    bool bytesDiffer(std::size_t from, std::size_t count) const {
        return std::memcmp(a_.data() + from, b_.data() + from, count) != 0;
    }

    std::size_t lineCount() const { return out_.back().lines.size(); }

    void line(std::string text) { out_.back().lines.push_back(std::move(text)); }

    // "<object>: <label><old> -> <new>" when the two values differ.
    void change(std::string_view object, std::string_view label, const Value& old, const Value& now,
                const char* absent = "нет") {
        if (old == now) return;
        std::string text(object);
        if (!object.empty()) text += ": ";
        text += label;
        appendValue(text, old, absent);
        text += " -> ";
        appendValue(text, now, absent);
        line(std::move(text));
    }

    // The record's bytes, for a difference its settings do not show. Nothing when these
    // bytes are equal: a key's check byte lies apart from its record, and either may differ
    // alone.
    void rawBytes(const std::string& object, std::size_t from, std::size_t count) {
        if (!bytesDiffer(from, count)) return;
        std::string text = object + ": байты " + addressRange(from, count) + " ";
        appendHexBytes(text, a_, from, count);
        text += " -> ";
        appendHexBytes(text, b_, from, count);
        line(std::move(text));
    }

    // Every differing byte that no comparison told, by address range.
    void untold() {
        group("Байты вне известных областей");
        for (std::size_t i = 0; i < kArea;) {
            i = nextDiffering(i);
            if (i == kArea) break;
            if (covered_[i]) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < kArea && !covered_[end] && a_.byte(end) != b_.byte(end)) ++end;
            std::string text = addressRange(i, end - i) + ": ";
            appendHexBytes(text, a_, i, end - i);
            text += " -> ";
            appendHexBytes(text, b_, i, end - i);
            line(std::move(text));
            i = end;
        }
    }

    // The first differing byte at or after `from`, or kArea; equal stretches are skipped a
    // block at a time.
    std::size_t nextDiffering(std::size_t from) const {
        constexpr std::size_t kBlock = 64;
        while (from % kBlock != 0 && from < kArea && a_.byte(from) == b_.byte(from)) ++from;
        while (from + kBlock <= kArea && !bytesDiffer(from, kBlock)) from += kBlock;
        while (from < kArea && a_.byte(from) == b_.byte(from)) ++from;
        return from;
    }

    Differences finish() {
        if (!out_.empty() && out_.back().lines.empty()) out_.pop_back();
        return std::move(out_);
    }

  private:
    const Image& a_;
    const Image& b_;
    std::array<bool, kArea> covered_{};
    Differences out_;
};

// Compares one record: its settings through `settings(object)`, and its bytes when they show
// nothing. The record's name (a text, or a function that makes it) is made only when its bytes
// differ: most records of a check after a write are equal.
template <typename Name, typename F>
void record(Comparer& c, Name&& name, std::size_t from, std::size_t count, F&& settings) {
    if (!c.differs(from, count)) return;
    std::string object;
    if constexpr (std::is_invocable_v<Name>)
        object = name();
    else
        object = name;
    const std::size_t before = c.lineCount();
    settings(object);
    if (c.lineCount() == before) c.rawBytes(object, from, count);
}

Value slotText(const SlotRecord& r) {
    if (r.type == 0) return std::nullopt;
    if (!Type2Capt(r.type).empty()) return Type2Capt(r.type) + std::to_string(r.number + 1);
    return strprintf("тип %d, номер %d", r.type, r.number + 1);
}

void slots(Comparer& c) {
    c.group("Слоты");
    for (int i = 1; i <= region::kSlotCount; ++i) {
        const auto name = [i] { return strprintf("слот %d", i); };
        record(c, name, region::kSlotTable + 2 * static_cast<std::size_t>(i - 1), 2,
               [&](const std::string& object) {
                   c.change(object, "", slotText(slotRecord(c.a(), i)),
                            slotText(slotRecord(c.b(), i)), "пусто");
               });
    }
}

void loops(Comparer& c) {
    for (int m = 1; m <= 8; ++m) {
        c.group(strprintf("МШС%d", m));
        for (int loop = 8 * m - 7; loop <= 8 * m; ++loop) {
            const auto name = [loop] { return strprintf("шлейф %d", loop); };
            const std::size_t at = loopRecordOffset(loop - 1);
            record(c, name, at, region::kLoopRecordSize, [&](const std::string& object) {
                const LoopRecordBytes ra = readLoopRecord(c.a(), loop - 1);
                const LoopRecordBytes rb = readLoopRecord(c.b(), loop - 1);
                const auto off = [](const LoopRecordBytes& r) -> Value {
                    return (r[2] & kLoopSwitchedOff) ? kLoopSwitchedOffWord : "включен";
                };
                c.change(object, "", off(ra), off(rb));
                const LoopWords wa = loopWords(ra[0], ra[1], ra[2]);
                const LoopWords wb = loopWords(rb[0], rb[1], rb[2]);
                for (int w = 0; w < kLoopWordCount; ++w)
                    c.change(object, w == kLoopType ? "тип " : "",
                             word(wa[static_cast<std::size_t>(w)]),
                             word(wb[static_cast<std::size_t>(w)]));
            });
        }
    }
}

void relays(Comparer& c) {
    for (int k = 1; k <= 16; ++k) {
        c.group(strprintf("МР%d", k));
        for (int r = firstRelayOf(k); r < firstRelayOf(k) + 4; ++r) {
            const auto name = [r] { return strprintf("реле %d", r); };
            const std::size_t at = relayRecordOffset(r - 1);
            record(c, name, at, region::kRelayRecordSize, [&](const std::string& object) {
                // The report's "(замок)" without its parentheses.
                const auto mode = [&](const Image& image) -> Value {
                    const std::string_view text = relayModeShortText(image.byte(at));
                    return std::string(text.substr(1, text.size() - 2));
                };
                const auto time = [&](const Image& image) -> Value {
                    std::string text =
                        relayWorkTimeText(image.byte(at), image.byte(at + kRelayWorkTime));
                    if (text.empty()) return std::nullopt;
                    return text;
                };
                const auto bit = [&](const Image& image, int b, const char* text) -> Value {
                    if (!image.bit(at, b)) return std::nullopt;
                    return word(text);
                };
                const auto loopsOf = [&](const Image& image) {
                    return loopList(LoopMask::read(image, at + kRelayLoopMask));
                };
                c.change(object, "режим ", mode(c.a()), mode(c.b()));
                c.change(object, "время работы ", time(c.a()), time(c.b()));
                c.change(object, "", bit(c.a(), 7, kRelayTamperPanel),
                         bit(c.b(), 7, kRelayTamperPanel));
                c.change(object, "", bit(c.a(), 6, kRelayTamperModules),
                         bit(c.b(), 6, kRelayTamperModules));
                c.change(object, "шлейфы ", loopsOf(c.a()), loopsOf(c.b()));
            });
        }
    }
}

void indicators(Comparer& c) {
    // МД1..МД8 by the report's numbers 1..64, МДВ1..МДВ4 by their tabs 1..8.
    for (int module = 0; module < 12; ++module) {
        const bool external = module >= 8;
        c.group(external ? strprintf("МДВ%d", module - 7) : strprintf("МД%d", module + 1));
        for (int j = 1; j <= 8; ++j) {
            const int index = 8 * module + j - 1;
            const int number = external ? j : index + 1;
            const auto name = [number] { return strprintf("индикатор %d", number); };
            record(c, name, *indicatorOffset(index), region::kLoopMaskSize,
                   [&](const std::string& object) {
                       c.change(object, "шлейфы ", loopList(readIndicator(c.a(), index)),
                                loopList(readIndicator(c.b(), index)));
                   });
        }
    }
}

void lines(Comparer& c) {
    for (int l = 1; l <= kLineCount; ++l) {
        c.group(strprintf("МС%d", l));
        const auto name = [l] { return strprintf("связь %d", l); };
        record(c, name, lineRecordOffset(l - 1), 2, [&](const std::string& object) {
            const auto address = [&](const Image& image) -> Value {
                const int value = readLineRecord(image, l - 1).address;
                if (value == 0) return std::nullopt;
                return std::to_string(value);
            };
            const auto served = [&](const Image& image) {
                LoopMask mask;
                mask.bytes[0] = readLineRecord(image, l - 1).mask;
                return loopList(mask);
            };
            c.change(object, "адрес ", address(c.a()), address(c.b()));
            c.change(object, "МШС ", served(c.a()), served(c.b()));
        });
    }
}

// One bit of a byte shown by its name, for each of `names`.
template <std::size_t N>
void namedBits(Comparer& c, const std::string& object, std::size_t at,
               const std::array<const char*, N>& names) {
    for (std::size_t bit = 0; bit < N; ++bit) {
        const std::size_t byte = at + bit / 8;
        const int b = static_cast<int>(bit % 8);
        c.change(object, "", c.a().bit(byte, b) ? Value(names[bit]) : std::nullopt,
                 c.b().bit(byte, b) ? Value(names[bit]) : std::nullopt);
    }
}

void externalModulesAndOptions(Comparer& c) {
    c.group("Внешние модули и опции");
    record(c, "внешние модули", region::kExternalModules, 2, [&](const std::string& object) {
        namedBits(c, object, region::kExternalModules, kExternalModuleNames);
    });
    record(c, "опции", region::kOptions, 1, [&](const std::string& object) {
        namedBits(c, object, region::kOptions, kOptionNames);
    });
}

void sounders(Comparer& c) {
    for (int s : {kExternalSounderRecord, 0, 1, 2}) {
        const std::string object = sounderHeading(s);
        c.group(object);
        const std::size_t at = sounderRecordOffset(s);
        record(c, object, at, region::kSounderRecordSize, [&](const std::string&) {
            for (const SoundDuration& d : kSoundDurations) {
                const auto text = [&](const Image& image) -> Value {
                    std::string t = soundDurationText(image.byte(at + d.byte));
                    if (t.empty()) return std::nullopt;
                    return t;
                };
                c.change(d.name, "", text(c.a()), text(c.b()));
            }
            c.change("Шлейфы", "", loopList(LoopMask::read(c.a(), at)),
                     loopList(LoopMask::read(c.b(), at)));
            const std::size_t flags = sounderFlagOffset(s);
            for (int bit = s == kExternalSounderRecord ? 3 : 0; bit < 5; ++bit) {
                const char* name = kSounderFlagWords[static_cast<std::size_t>(bit)];
                c.change("", "", c.a().bit(flags, bit) ? Value(name) : std::nullopt,
                         c.b().bit(flags, bit) ? Value(name) : std::nullopt);
            }
        });
    }
}

void zonesAndPartitions(Comparer& c) {
    c.group("Зоны");
    for (int z = 1; z <= kZoneCount; ++z) {
        const auto name = [z] { return strprintf("зона %.3d", z); };
        record(c, name, groupRecordOffset(z - 1), region::kLoopMaskSize,
               [&](const std::string& object) {
                   c.change(object, "шлейфы ", loopList(zoneMask(c.a(), z)),
                            loopList(zoneMask(c.b(), z)));
               });
    }
    c.group("Разделы");
    for (int p = 1; p <= kPartitionCount; ++p) {
        const auto name = [p] { return strprintf("раздел %.3d", p); };
        record(c, name, groupRecordOffset(kZoneCount + p - 1), region::kLoopMaskSize,
               [&](const std::string& object) {
                   c.change(object, "шлейфы ", loopList(partitionMask(c.a(), p)),
                            loopList(partitionMask(c.b(), p)));
               });
    }
}

// The zone the report names for pass-through slot `s`, and its linked zones ("02, 05").
std::pair<Value, Value> passThroughWords(const Image& image, int s) {
    if (SZonaEmpty(image, s - 1)) return {};
    const LoopMask through = passThroughMask(image, s);
    const LoopMask linked = linkedLoopMask(image, s);
    Value zone;
    std::string list;
    for (int z = 1; z <= kZoneCount; ++z) {
        const LoopMask mask = zoneMask(image, z);
        if (mask.empty()) continue;
        if (mask == through) zone = strprintf("%.2d", z);
        if (mask.sharesLoopWith(linked)) appendf(list, "%.2d, ", z);
    }
    return {zone, word(list)};
}

void passThroughZones(Comparer& c) {
    c.group("Проходные зоны");
    const bool zonesDiffer =
        c.bytesDiffer(groupRecordOffset(0), kZoneCount * region::kLoopMaskSize);
    for (int s = 1; s <= kPassThroughCount; ++s) {
        const std::size_t through = groupRecordOffset(kZoneCount + kPartitionCount + s - 1);
        const std::size_t linked = through + kPassThroughCount * region::kLoopMaskSize;
        // Also compared when only the zones changed: the report names the slot by its zones.
        const bool bytes =
            c.differs(through, region::kLoopMaskSize) | c.differs(linked, region::kLoopMaskSize);
        if (!bytes && !zonesDiffer) continue;
        const std::string object = strprintf("проходная зона %d", s);
        const std::size_t before = c.lineCount();
        const auto [zoneA, linkedA] = passThroughWords(c.a(), s);
        const auto [zoneB, linkedB] = passThroughWords(c.b(), s);
        c.change(object, "зона ", zoneA, zoneB);
        c.change(object, "связанные зоны ", linkedA, linkedB);
        if (bytes && c.lineCount() == before) {
            c.change(object, "шлейфы ", loopList(passThroughMask(c.a(), s)),
                     loopList(passThroughMask(c.b(), s)));
            c.change(object, "связанные шлейфы ", loopList(linkedLoopMask(c.a(), s)),
                     loopList(linkedLoopMask(c.b(), s)));
        }
    }
}

// The group of a key in the report's words ("Зона 003", "Раздел 002", "Монтер", ...).
std::string keyGroupText(std::uint8_t group) {
    const KeyGroupRef ref = keyGroupRef(group);
    const char* column = keyGroupColumn(ref.kind);
    if (!column) return strprintf("группа %d", group);
    std::string text = *word(column);
    if (ref.number != 0) appendf(text, " %.3d", ref.number);
    return text;
}

std::string keyText(const Image& image, int k) {
    return "Код:" + keyCodeHex(keyCode(image, k)) + " " + keyGroupText(keyGroup(image, k)) +
           strprintf(" Номер:%.3d", keyNumber(image, k) + 1);
}

void keys(Comparer& c) {
    c.group("Ключи");
    std::string emptyDiffering;
    for (int k = 0; k < region::kKeyCount; ++k) {
        const std::size_t at = keyRecordOffset(k);
        const std::size_t check = region::kKeyChecksums + static_cast<std::size_t>(k);
        const bool differ = c.differs(at, region::kKeyRecordSize) | c.differs(check, 1);
        if (!differ) continue;
        const bool emptyA = KeyEmpty(c.a(), k);
        const bool emptyB = KeyEmpty(c.b(), k);
        const std::string object = strprintf("ключ %.3d", k);
        if (emptyA && emptyB) {
            appendf(emptyDiffering, "%d,", k);
        } else if (emptyA) {
            c.line(object + " добавлен: " + keyText(c.b(), k));
        } else if (emptyB) {
            c.line(object + " удален: " + keyText(c.a(), k));
        } else {
            const std::size_t before = c.lineCount();
            c.change(object, "код ", keyCodeHex(keyCode(c.a(), k)), keyCodeHex(keyCode(c.b(), k)));
            c.change(object, "", keyGroupText(keyGroup(c.a(), k)),
                     keyGroupText(keyGroup(c.b(), k)));
            c.change(object, "номер ", strprintf("%.3d", keyNumber(c.a(), k) + 1),
                     strprintf("%.3d", keyNumber(c.b(), k) + 1));
            if (c.lineCount() == before) {
                c.rawBytes(object, check, 1);
                c.rawBytes(object, at, region::kKeyRecordSize);
            }
        }
    }
    // Empty slots keep whatever group, number and check byte they last had; the panel reads
    // none of it, so they are named together.
    if (!emptyDiffering.empty())
        c.line(correct_string("пустые ячейки ключей с разными байтами:" + emptyDiffering));
}

void accessCode(Comparer& c) {
    c.group("Код доступа");
    // Never printed: the code is the key to the settings files.
    if (c.differs(region::kAccessCode, 2)) c.line("код доступа изменен");
}

void archivePointer(Comparer& c) {
    c.group("Архив");
    const auto last = [](const Image& image) -> Value {
        const int pointer = image.wordBE(region::kArchivePointer);
        if (pointer <= static_cast<int>(region::kArchive)) return std::nullopt;
        return strprintf("Последняя запись - %d",
                         (pointer - static_cast<int>(region::kArchive)) / 16);
    };
    record(c, "указатель архива", region::kArchivePointer, 2,
           [&](const std::string& object) { c.change(object, "", last(c.a()), last(c.b())); });
}

}  // namespace

Differences configDifferences(const Image& a, const Image& b) {
    Comparer c(a, b);
    slots(c);
    loops(c);
    relays(c);
    indicators(c);
    lines(c);
    externalModulesAndOptions(c);
    sounders(c);
    zonesAndPartitions(c);
    passThroughZones(c);
    keys(c);
    accessCode(c);
    archivePointer(c);
    c.untold();
    return c.finish();
}

Differences compareLoadedImages(Image a, Image b) {
    purgeAsLoaded(a);
    purgeAsLoaded(b);
    return configDifferences(a, b);
}

std::vector<std::string> differenceLines(const Differences& differences) {
    std::vector<std::string> out;
    for (const DiffGroup& g : differences) {
        out.push_back(g.title);
        for (const std::string& line : g.lines) out.push_back("  " + line);
    }
    return out;
}

std::size_t configBytesDiffering(const Image& a, const Image& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < kArea; ++i) n += a.byte(i) != b.byte(i);
    return n;
}

std::vector<std::string> describeConfigDifferences(const Image& sent, const Image& readBack) {
    const std::size_t n = configBytesDiffering(sent, readBack);
    if (n == 0) return {};
    // 1, 21, 31 ... байт отличается; 2-4, 22-24 ... байта отличаются; otherwise байт отличаются.
    const std::size_t tens = n % 100 / 10;
    const std::size_t units = n % 10;
    const char* noun = "байт";
    const char* verb = "отличаются";
    if (tens != 1 && units == 1)
        verb = "отличается";
    else if (tens != 1 && units >= 2 && units <= 4)
        noun = "байта";
    std::vector<std::string> out{std::to_string(n) + ' ' + noun + ' ' + verb};
    for (std::string& line : differenceLines(configDifferences(sent, readBack)))
        out.push_back(std::move(line));
    return out;
}

}  // namespace r4

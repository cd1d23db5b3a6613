#include "image/loop_record.h"

#include <stdexcept>

#include "image/regions.h"

namespace r4 {

namespace {

constexpr LoopControlRule kOn{true, kKept, 0};  // enabled, shows the stored value, choice 0
constexpr LoopControlRule kOff{false, 0, 0};    // disabled and cleared

// One column per type; the rows follow LoopControl:
// delay, reaction, confirmation, detectors, trip limit, sound confirmation, 24-hour,
// verification, pair, tamper, СЗУ.
constexpr LoopTypeRules kFireRules{
    "Задержка сигнала",
    {kOn, {true, kKept, 1}, kOff, kOn, kOn, kOff, {false, 1, 1}, kOn, kOn, kOff, kOff}};
constexpr LoopTypeRules kIntruderRules{"Задержка на вход/выход",
                                       {kOn, kOn, kOn, kOff, kOn, kOn, kOn, kOff, kOff, kOn, kOff}};
constexpr LoopTypeRules kControlRules{
    "Задержка на вход/выход",
    {kOff, kOn, kOff, kOff, kOn, kOff, {false, 1, 1}, kOff, kOff, kOff, {false, 0, 1}}};
constexpr LoopTypeRules kOffRules{
    "Задержка на вход/выход", {kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff}};

int field(std::uint8_t b, int shift) { return (b >> shift) & 3; }
int flag(std::uint8_t b, int bit) { return (b >> bit) & 1; }

}  // namespace

const LoopTypeRules& loopTypeRules(LoopType type) {
    switch (type) {
        case LoopType::Fire:
            return kFireRules;
        case LoopType::Intruder:
        case LoopType::Panic:
            return kIntruderRules;
        case LoopType::Control:
            return kControlRules;
        case LoopType::Off:
            return kOffRules;
    }
    throw std::invalid_argument("unknown loop type");
}

int loopTypeCode(LoopType type) {
    switch (type) {
        case LoopType::Fire:
            return 1;
        case LoopType::Panic:
            return 2;
        case LoopType::Control:
            return 3;
        case LoopType::Intruder:
        case LoopType::Off:
            return 0;
    }
    throw std::invalid_argument("unknown loop type");
}

LoopSettings decodeLoopRecord(const LoopRecordBytes& r) {
    const auto [b0, b1, b2] = r;
    LoopSettings s;
    // Each later test overrides the earlier ones.
    s.type = LoopType::Intruder;
    if (flag(b1, 4)) s.type = LoopType::Fire;
    if (flag(b1, 5)) s.type = LoopType::Panic;
    if (flag(b1, 5) && flag(b1, 4)) s.type = LoopType::Control;
    if (flag(b2, 5)) s.type = LoopType::Off;

    s.set(LoopControl::Reaction, field(b0, 6));
    s.set(LoopControl::Delay, field(b0, 4));
    s.set(LoopControl::Confirmation, field(b0, 2));
    int detectors = 0;
    if (flag(b1, 2)) detectors = 1;
    if (flag(b2, 7)) detectors = 2;
    s.set(LoopControl::Detectors, detectors);
    s.set(LoopControl::TripLimit, flag(b0, 1));
    s.set(LoopControl::SoundConfirm, flag(b0, 0));
    s.set(LoopControl::AllDay, flag(b1, 3));
    s.set(LoopControl::Verification, flag(b1, 1));
    s.set(LoopControl::Pair, flag(b2, 6));
    s.set(LoopControl::Tamper, flag(b1, 0));
    s.set(LoopControl::Szu, 0);
    return s;
}

void applyDisplayRules(LoopSettings& s) {
    const LoopTypeRules& rules = loopTypeRules(s.type);
    for (std::size_t c = 0; c < s.values.size(); ++c)
        if (rules.controls[c].display != kKept) s.values[c] = rules.controls[c].display;
}

void applyChoiceRules(LoopSettings& s) {
    const LoopTypeRules& rules = loopTypeRules(s.type);
    for (std::size_t c = 0; c < s.values.size(); ++c) s.values[c] = rules.controls[c].choice;
}

LoopRecordBytes encodeLoopRecord(const LoopSettings& s) {
    auto code = [&](LoopControl c) { return s.value(c) & 3; };
    auto on = [&](LoopControl c) { return s.value(c) != 0 ? 1 : 0; };
    const int detectors = s.value(LoopControl::Detectors);
    const int b0 = code(LoopControl::Reaction) * 64 + code(LoopControl::Delay) * 16 +
                   code(LoopControl::Confirmation) * 4 + on(LoopControl::TripLimit) * 2 +
                   on(LoopControl::SoundConfirm);
    const int b1 = loopTypeCode(s.type) * 16 + on(LoopControl::AllDay) * 8 +
                   (detectors == 1 ? 4 : 0) + on(LoopControl::Verification) * 2 +
                   on(LoopControl::Tamper);
    const int b2 = (detectors == 2 ? 128 : 0) + on(LoopControl::Pair) * 64 +
                   (s.type == LoopType::Off ? 32 : 0);
    return {static_cast<std::uint8_t>(b0), static_cast<std::uint8_t>(b1),
            static_cast<std::uint8_t>(b2)};
}

std::size_t loopRecordOffset(int index) {
    if (index < 0 || index >= region::kLoopCount) throw std::out_of_range("loop record index");
    return region::kLoopTable + region::kLoopRecordSize * static_cast<std::size_t>(index);
}

LoopRecordBytes readLoopRecord(const Image& image, int index) {
    const std::size_t at = loopRecordOffset(index);
    return {image.byte(at), image.byte(at + 1), image.byte(at + 2)};
}

void writeLoopRecord(Image& image, int index, const LoopRecordBytes& record) {
    const std::size_t at = loopRecordOffset(index);
    for (std::size_t i = 0; i < record.size(); ++i) image.setByte(at + i, record[i]);
}

LoopSettings shownLoop(const Image& image, int index) {
    LoopSettings s = decodeLoopRecord(readLoopRecord(image, index));
    applyDisplayRules(s);
    return s;
}

}  // namespace r4

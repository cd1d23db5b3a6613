#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "image/image.h"

namespace r4 {

// Items of "Тип шлейфа" in the editor's order, which is not the stored type code order.
enum class LoopType { Fire = 0, Intruder = 1, Panic = 2, Control = 3, Off = 4 };
inline constexpr int kLoopTypeCount = 5;

// The controls of the loop panel that the type rules govern.
enum class LoopControl {
    Delay,         // rgDS1, item = delay code
    Reaction,      // rgVR1, item = reaction code
    Confirmation,  // rgPS1, item = disarm confirmation code
    Detectors,     // rgVS1: 0 none, 1 one detector, 2 two detectors
    TripLimit,     // cbLS1
    SoundConfirm,  // cbPZ1
    AllDay,        // cbK1
    Verification,  // cbV1
    Pair,          // cbP1
    Tamper,        // cbT1
    Szu,           // cbSZU: shown, never stored
};
inline constexpr int kLoopControlCount = 11;

// What the loop panel shows for one loop: the type and one value per control
// (an item index for a radio group, 0 or 1 for a check box).
struct LoopSettings {
    LoopType type = LoopType::Intruder;
    std::array<int, kLoopControlCount> values{};

    int value(LoopControl c) const { return values[static_cast<std::size_t>(c)]; }
    void set(LoopControl c, int v) { values[static_cast<std::size_t>(c)] = v; }
    bool operator==(const LoopSettings&) const = default;
};

using LoopRecordBytes = std::array<std::uint8_t, 3>;

// How a loop type treats one control. `display` is forced when a stored loop is shown
// (kKept: the stored value stays); `choice` is set when the user picks the type.
struct LoopControlRule {
    bool enabled;
    int display;
    int choice;
};
inline constexpr int kKept = -1;

struct LoopTypeRules {
    std::string_view delayCaption;  // caption of rgDS1
    std::array<LoopControlRule, kLoopControlCount> controls;

    const LoopControlRule& operator[](LoopControl c) const {
        return controls[static_cast<std::size_t>(c)];
    }
};

const LoopTypeRules& loopTypeRules(LoopType type);

// The stored type code of a type item (охранный 0, пожарный 1, тревожный 2, контрольный 3;
// a switched-off loop is stored with code 0 and its own bit).
int loopTypeCode(LoopType type);

// Reads a record as it stands, before any type rule: the switched-off bit wins over the type
// code, and the two-detector bit over the one-detector bit.
LoopSettings decodeLoopRecord(const LoopRecordBytes& record);
// Forces the values a stored loop of its type shows.
void applyDisplayRules(LoopSettings& settings);
// Sets every control to its default for the type the user has just picked.
void applyChoiceRules(LoopSettings& settings);
// All three bytes; bits not used come out 0. Disabled controls count with what they show.
LoopRecordBytes encodeLoopRecord(const LoopSettings& settings);

std::size_t loopRecordOffset(int index);  // record index 0..63
LoopRecordBytes readLoopRecord(const Image& image, int index);
void writeLoopRecord(Image& image, int index, const LoopRecordBytes& record);

// What the panel shows for the stored record `index`: decoded, then the display rules.
LoopSettings shownLoop(const Image& image, int index);

}  // namespace r4

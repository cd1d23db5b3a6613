#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "image/image.h"

namespace r4 {

// A communication module's line record: the loop modules it serves and its address.
struct LineRecord {
    std::uint8_t mask = 0;     // bit m-1 = loop module МШСm
    std::uint8_t address = 0;  // 0..201, 241, 254 or 255 as the editor produces them
    bool operator==(const LineRecord&) const = default;
};

inline constexpr int kLineCount = 8;
// A module that claims no loop module for itself and is not restricted by the others.
inline constexpr std::uint8_t kSharedLineAddress = 254;
// Written by the purge into the record of a module that sits in no slot.
inline constexpr std::uint8_t kAbsentLineAddress = 255;

std::size_t lineRecordOffset(int index);  // МС(index+1), index 0..7
LineRecord readLineRecord(const Image& image, int index);
void writeLineRecord(Image& image, int index, LineRecord record);

// The index (0..7) of the communication module named in `text`, searched from "МС8" down to
// "МС1" so that the first found wins; nothing when none is named.
std::optional<int> lineIndexIn(std::string_view text);

// The loop modules (bit m-1 = МШСm) that other communication modules claim for themselves
// and that module `index` therefore may not tick. Empty when the module's own address is
// the shared one; modules with the shared address claim nothing.
std::uint8_t loopModulesClaimedByOthers(const Image& image, int index);

// The three characters the address field must show after the user changed it to `text`
// (three characters, a blank position being any non-digit): 000..199, 200, 201, 254 and 255
// are kept, anything with a 4 in the middle becomes "241", other texts with a 5 in the
// middle "254", everything else "000". The result is kept when validated again.
std::string validateLineAddress(std::string_view text);

// The field's text for a stored address: three digits with leading zeros.
std::string formatLineAddress(std::uint8_t address);

// The address the field holds, or nothing while a position is still blank.
std::optional<std::uint8_t> parseLineAddress(std::string_view text);

}  // namespace r4

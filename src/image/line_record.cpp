#include "image/line_record.h"

#include "image/regions.h"

namespace r4 {

std::size_t lineRecordOffset(int index) {
    return region::kLineTable + 2 * static_cast<std::size_t>(index);
}

LineRecord readLineRecord(const Image& image, int index) {
    const std::size_t at = lineRecordOffset(index);
    return {image.byte(at), image.byte(at + 1)};
}

void writeLineRecord(Image& image, int index, LineRecord record) {
    const std::size_t at = lineRecordOffset(index);
    image.setByte(at, record.mask);
    image.setByte(at + 1, record.address);
}

std::optional<int> lineIndexIn(std::string_view text) {
    for (int index = kLineCount - 1; index >= 0; --index) {
        const std::string name = "МС" + std::to_string(index + 1);
        if (text.find(name) != std::string_view::npos) return index;
    }
    return std::nullopt;
}

std::uint8_t loopModulesClaimedByOthers(const Image& image, int index) {
    if (readLineRecord(image, index).address == kSharedLineAddress) return 0;
    std::uint8_t claimed = 0;
    for (int other = 0; other < kLineCount; ++other) {
        if (other == index) continue;
        const LineRecord r = readLineRecord(image, other);
        if (r.address != kSharedLineAddress) claimed |= r.mask;
    }
    return claimed;
}

std::string validateLineAddress(std::string_view text) {
    const std::string t(text);
    auto at = [&](std::size_t i) { return i < t.size() ? t[i] : ' '; };
    const char d1 = at(0), d2 = at(1), d3 = at(2);
    if (d1 == '0' || d1 == '1') return t;
    if (d1 == '2' && d2 == '0' && (d3 == '0' || d3 == '1')) return t;
    if (d2 == '4') return "241";
    if (d2 == '5') return (t == "254" || t == "255") ? t : "254";
    return "000";
}

std::string formatLineAddress(std::uint8_t address) {
    std::string s = std::to_string(address);
    return std::string(3 - s.size(), '0') + s;
}

std::optional<std::uint8_t> parseLineAddress(std::string_view text) {
    if (text.size() != 3) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = 10 * value + (c - '0');
    }
    if (value > 255) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

}  // namespace r4

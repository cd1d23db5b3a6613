#include "image/keys.h"

#include <cstdio>

#include "image/regions.h"

namespace r4 {

namespace {

constexpr std::uint8_t kFamily = 0x01;
constexpr std::size_t kNumberByte = 7;

// The editor's initial zone caption; a key added after it inherits no zone.
constexpr std::string_view kZoneCaption = "Зона\\Раздел";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::size_t keyRecordOffset(int slot) {
    return region::kKeyTable + region::kKeyRecordSize * static_cast<std::size_t>(slot);
}

bool KeyEmpty(const Image& image, int slot) { return image.allZero(keyRecordOffset(slot), 6); }

KeyCode keyCode(const Image& image, int slot) {
    KeyCode code{};
    const std::size_t at = keyRecordOffset(slot);
    for (std::size_t i = 0; i < code.size(); ++i) code[i] = image.byte(at + i);
    return code;
}

void setKeyCode(Image& image, int slot, const KeyCode& code) {
    const std::size_t at = keyRecordOffset(slot);
    for (std::size_t i = 0; i < code.size(); ++i) image.setByte(at + i, code[i]);
}

std::uint8_t keyGroup(const Image& image, int slot) {
    return image.byte(keyRecordOffset(slot) + region::kKeyGroupByte);
}

void setKeyGroup(Image& image, int slot, std::uint8_t group) {
    image.setByte(keyRecordOffset(slot) + region::kKeyGroupByte, group);
}

std::uint8_t keyNumber(const Image& image, int slot) {
    return image.byte(keyRecordOffset(slot) + kNumberByte);
}

void setKeyNumber(Image& image, int slot, std::uint8_t number) {
    image.setByte(keyRecordOffset(slot) + kNumberByte, number);
}

std::uint8_t keyCheckByte(const Image& image, int slot) {
    return image.byte(region::kKeyChecksums + static_cast<std::size_t>(slot));
}

std::uint8_t oneWireCrc8(std::span<const std::uint8_t> bytes, std::uint8_t crc) {
    for (std::uint8_t b : bytes)
        for (int bit = 0; bit < 8; ++bit) {
            const bool mix = ((b >> bit) ^ crc) & 1;
            crc = static_cast<std::uint8_t>(crc >> 1);
            if (mix) crc ^= 0x8C;
        }
    return crc;
}

std::uint8_t keyCheckByteOf(const KeyCode& code) {
    bool empty = true;
    for (std::uint8_t b : code) empty = empty && b == 0;
    if (empty) return 0;
    const std::uint8_t family = kFamily;
    return oneWireCrc8(code, oneWireCrc8({&family, 1}));
}

void SetCRC(Image& image, int slot) {
    image.setByte(region::kKeyChecksums + static_cast<std::size_t>(slot),
                  keyCheckByteOf(keyCode(image, slot)));
}

KeyCode codeOfId(const KeyId& id) {
    KeyCode code{};
    for (std::size_t i = 0; i < code.size(); ++i) code[i] = id[i + 1];
    return code;
}

std::optional<int> findKey(const Image& image, const KeyCode& code) {
    for (int slot = 0; slot < region::kKeyCount; ++slot)
        if (keyCode(image, slot) == code) return slot;
    return std::nullopt;
}

std::optional<int> firstEmptyKeySlot(const Image& image) {
    for (int slot = 0; slot < region::kKeyCount; ++slot)
        if (KeyEmpty(image, slot)) return slot;
    return std::nullopt;
}

void AddPultKey(Image& image, int slot, std::uint8_t number, const KeyCode& code,
                std::uint8_t group) {
    setKeyCode(image, slot, code);
    SetCRC(image, slot);
    setKeyNumber(image, slot, number);
    setKeyGroup(image, slot, group);
}

void storeKeypadBlock(Image& image, std::span<const std::uint8_t, kKeypadBlockSize> block) {
    struct Run {
        int firstSlot;
        int count;
        std::uint8_t firstNumber;
        std::uint8_t group;
    };
    // In block order.
    constexpr Run runs[] = {
        {960, 10, 0, kGroupInstaller},
        {975, 12, 0, kGroupResponse},
        {970, 2, 10, kGroupInstaller},
    };
    std::size_t at = 0;
    for (const Run& run : runs)
        for (int i = 0; i < run.count; ++i, at += 6) {
            KeyCode code{};
            for (std::size_t j = 0; j < code.size(); ++j) code[j] = block[at + j];
            AddPultKey(image, run.firstSlot + i, static_cast<std::uint8_t>(run.firstNumber + i),
                       code, run.group);
        }
}

std::string keyCodeHex(const KeyCode& code) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex(12, '0');
    for (std::size_t i = 0; i < code.size(); ++i) {
        const std::uint8_t b = code[code.size() - 1 - i];
        hex[2 * i] = kDigits[b >> 4];
        hex[2 * i + 1] = kDigits[b & 0xF];
    }
    return hex;
}

int hex2dec(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

KeyId idFromHexDigits(std::string_view digits) {
    auto digit = [&](std::size_t i) { return i < digits.size() ? hex2dec(digits[i]) : 0; };
    KeyId id{};
    for (std::size_t pair = 0; pair < 6; ++pair)
        id[6 - pair] = static_cast<std::uint8_t>(digit(2 * pair) * 16 + digit(2 * pair + 1));
    return id;
}

KeyGroupRef keyGroupRef(std::uint8_t group) {
    if (group <= 63) return {KeyGroupRef::Zone, group + 1};
    if (group <= 127) return {KeyGroupRef::Partition, group - 63};
    if (group == kGroupInstaller) return {KeyGroupRef::Installer, 0};
    if (group == kGroupResponse) return {KeyGroupRef::Response, 0};
    if (group == kGroupNone) return {KeyGroupRef::None, 0};
    return {KeyGroupRef::Unknown, 0};
}

std::string keyListLine(const Image& image, int slot) {
    const KeyGroupRef ref = keyGroupRef(keyGroup(image, slot));
    const int number = keyNumber(image, slot) + 1;
    char tail[48];
    switch (ref.kind) {
        case KeyGroupRef::Zone:
            std::snprintf(tail, sizeof tail, "   зона  %.3d       %.3d", ref.number, number);
            break;
        case KeyGroupRef::Partition:
            std::snprintf(tail, sizeof tail, "  раздел %.3d       %.3d", ref.number, number);
            break;
        case KeyGroupRef::Response:
            std::snprintf(tail, sizeof tail, "   ГЗ              %.3d", number);
            break;
        case KeyGroupRef::Installer:
            std::snprintf(tail, sizeof tail, "   монтер          %.3d", number);
            break;
        default:
            std::snprintf(tail, sizeof tail, "                   %.3d", number);
            break;
    }
    char head[32];
    std::snprintf(head, sizeof head, "Ключ %.3d - ", slot + 1);
    return head + keyCodeHex(keyCode(image, slot)) + tail;
}

std::vector<int> keyListSlots(const Image& image, KeyOrder order) {
    std::vector<int> slots;
    auto collect = [&](auto wanted) {
        for (int slot = 0; slot < region::kKeyCount; ++slot)
            if (!KeyEmpty(image, slot) && wanted(keyGroup(image, slot))) slots.push_back(slot);
    };
    switch (order) {
        case KeyOrder::ByNumber:
            collect([](std::uint8_t) { return true; });
            break;
        case KeyOrder::ByZone:
            for (int v = 0; v <= 96; ++v) collect([v](std::uint8_t g) { return g == v; });
            break;
        case KeyOrder::Unassigned:
            collect([](std::uint8_t g) { return g == kGroupNone; });
            break;
    }
    return slots;
}

KeyGroupDisplay keyGroupDisplay(std::uint8_t group) {
    const KeyGroupRef ref = keyGroupRef(group);
    switch (ref.kind) {
        case KeyGroupRef::Zone:
            return {"Зона: " + std::to_string(ref.number), 0};
        case KeyGroupRef::Partition:
            return {"раздел: " + std::to_string(ref.number), 0};
        case KeyGroupRef::Installer:
            return {"", 1};
        case KeyGroupRef::Response:
            return {"", 2};
        case KeyGroupRef::None:
            return {"зона не назначена", -1};
        case KeyGroupRef::Unknown:
            break;
    }
    return {"неизвестно", -1};
}

int trailingNumber(std::string_view text) {
    if (text.empty() || !isDigit(text.back())) return 0;
    int n = text.back() - '0';
    if (text.size() >= 2 && isDigit(text[text.size() - 2])) n += 10 * (text[text.size() - 2] - '0');
    return n;
}

std::uint8_t carriedGroup(std::string_view zoneLabel, int roleItem, std::uint8_t slotGroup) {
    if (zoneLabel == kZoneCaption) zoneLabel = " 0";
    std::uint8_t group = slotGroup;
    const int n = trailingNumber(zoneLabel);
    if (zoneLabel.find("Зона") != std::string_view::npos) group = static_cast<std::uint8_t>(n - 1);
    if (zoneLabel.find("Раздел") != std::string_view::npos)
        group = static_cast<std::uint8_t>(n + 63);
    switch (roleItem) {
        case -1:
            return 0;
        case 1:
            return kGroupInstaller;
        case 2:
            return kGroupResponse;
        default:
            return group;
    }
}

void commitKeyRole(Image& image, int slot, int roleItem) {
    switch (roleItem) {
        case 0:
            if (keyGroup(image, slot) > 240) setKeyGroup(image, slot, 0);
            break;
        case 1:
            setKeyGroup(image, slot, kGroupInstaller);
            break;
        case 2:
            setKeyGroup(image, slot, kGroupResponse);
            break;
        default:
            break;
    }
}

void deleteKey(Image& image, int slot) {
    setKeyCode(image, slot, KeyCode{});
    setKeyGroup(image, slot, kGroupNone);
    setKeyNumber(image, slot, 0);
}

}  // namespace r4

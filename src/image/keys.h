#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/image.h"

namespace r4 {

// Group byte values of a key record besides zones (0..63) and partitions (64..127).
inline constexpr std::uint8_t kGroupInstaller = 250;
inline constexpr std::uint8_t kGroupResponse = 251;
inline constexpr std::uint8_t kGroupNone = 255;

// The key number of "no current key" in the key editor.
inline constexpr int kNoKey = 1000;

// The six code bytes of a key, byte 0 first (the user sees them byte 5 first).
using KeyCode = std::array<std::uint8_t, 6>;
// A key's identifier as the reader delivers it: family byte, code bytes 0..5, check byte.
using KeyId = std::array<std::uint8_t, 8>;

// Offset of key slot `slot` (0..989) in the key table.
std::size_t keyRecordOffset(int slot);

// A slot is empty when its six code bytes are all zero.
bool KeyEmpty(const Image& image, int slot);

KeyCode keyCode(const Image& image, int slot);
void setKeyCode(Image& image, int slot, const KeyCode& code);

std::uint8_t keyGroup(const Image& image, int slot);
void setKeyGroup(Image& image, int slot, std::uint8_t group);

// Monitoring number, stored 0-based.
std::uint8_t keyNumber(const Image& image, int slot);
void setKeyNumber(Image& image, int slot, std::uint8_t number);

// The check byte of slot `slot` in the key checksum table.
std::uint8_t keyCheckByte(const Image& image, int slot);

// 1-Wire CRC-8 (Dallas/Maxim, reflected polynomial 0x8C) of `bytes`, continuing from `crc`.
std::uint8_t oneWireCrc8(std::span<const std::uint8_t> bytes, std::uint8_t crc = 0);
// The check byte of a stored key: the CRC-8 of family 0x01 followed by the code, or 0 for
// an all-zero code.
std::uint8_t keyCheckByteOf(const KeyCode& code);
// Recomputes the check byte of slot `slot`.
void SetCRC(Image& image, int slot);

// The code bytes 0..5 of an identifier: its bytes 1..6.
KeyCode codeOfId(const KeyId& id);

// The first slot whose code equals `code`. Empty slots are not skipped, so an all-zero code
// finds the first empty slot.
std::optional<int> findKey(const Image& image, const KeyCode& code);
// The lowest empty slot, or nothing when the table is full.
std::optional<int> firstEmptyKeySlot(const Image& image);

// Stores one key record: code, check byte, monitoring number, group byte.
void AddPultKey(Image& image, int slot, std::uint8_t number, const KeyCode& code,
                std::uint8_t group);

// The keypad's block: 24 codes of 6 bytes. Codes 1..10 are installers in slots 960..969,
// 11..22 response-group keys in slots 975..986, 23 and 24 installers in slots 970 and 971;
// each group numbered from 0 in that order.
inline constexpr std::size_t kKeypadBlockSize = 144;
void storeKeypadBlock(Image& image, std::span<const std::uint8_t, kKeypadBlockSize> block);

// The twelve upper-case hexadecimal digits of a code, byte 5 first.
std::string keyCodeHex(const KeyCode& code);

// Value of one hexadecimal digit; any other character counts as 0.
int hex2dec(char c);
// The identifier whose bytes 6..1 are read pairwise from `digits` (the first pair is byte 6);
// missing digits count as 0. Bytes 0 and 7 are 0.
KeyId idFromHexDigits(std::string_view digits);

// What a group byte means.
struct KeyGroupRef {
    enum Kind { Zone, Partition, Installer, Response, None, Unknown };
    Kind kind;
    int number;  // zone 1..64 or partition 1..64; 0 otherwise
};
KeyGroupRef keyGroupRef(std::uint8_t group);

// The key list line of slot `slot`: 45 characters (UTF-8).
std::string keyListLine(const Image& image, int slot);

// The orders of the key list.
enum class KeyOrder {
    ByNumber,    // every key, by slot
    ByZone,      // keys of zones and partitions 1..33, by group byte then slot
    Unassigned,  // keys without a group, by slot
};
std::vector<int> keyListSlots(const Image& image, KeyOrder order);

// What the key editor shows for a group byte: the zone label text and the role item
// (0 "Хозяин", 1 "Монтер", 2 "ГЗ"; -1 leaves the selector as it is).
struct KeyGroupDisplay {
    std::string label;
    int roleItem;
};
KeyGroupDisplay keyGroupDisplay(std::uint8_t group);

// The number at the end of a label or list item: its last digit plus ten times the digit
// before it, when that is a digit.
int trailingNumber(std::string_view text);

// The group byte a newly added key takes over from the key shown before it: the zone or
// partition named by the previous zone label ("Зона: n", "Раздел: n"; case-sensitive, so a
// displayed "раздел: n" names nothing), then the role item left selected (-1: none).
// `slotGroup` is the byte the empty slot held.
std::uint8_t carriedGroup(std::string_view zoneLabel, int roleItem, std::uint8_t slotGroup);

// The role commit: item 1 makes the key an installer, item 2 a response-group key, item 0
// an owner (a role, unassigned or undefined byte above 240 becomes zone 1); -1 changes
// nothing.
void commitKeyRole(Image& image, int slot, int roleItem);

// Deletes a key: code 0, group 255, monitoring number 0. The check byte stays.
void deleteKey(Image& image, int slot);

}  // namespace r4

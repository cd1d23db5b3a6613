#pragma once

#include <cstddef>

// Where each region of the configuration image starts, and the sizes of its records.
namespace r4::region {

inline constexpr std::size_t kKeyChecksums = 0x0000;     // 990 check bytes, one per key slot
inline constexpr std::size_t kKeyTable = 0x03DE;         // 990 records of 8 bytes
inline constexpr std::size_t kSlotTable = 0x22CE;        // 20 records of 2 bytes
inline constexpr std::size_t kLoopTable = 0x22F6;        // 64 records of 3 bytes
inline constexpr std::size_t kRelayTable = 0x23B6;       // 64 records of 10 bytes
inline constexpr std::size_t kIndicatorTable1 = 0x2636;  // МД1..МД8: 64 loop masks
inline constexpr std::size_t kLineTable = 0x2836;        // 8 records of 2 bytes
inline constexpr std::size_t kGroupTable = 0x2846;       // 112 loop masks
inline constexpr std::size_t kPartitions = 0x2A46;       // group records 64..95
inline constexpr std::size_t kPassThrough = 0x2B46;      // group records 96..111
inline constexpr std::size_t kOptions = 0x2BC6;          // general options byte
inline constexpr std::size_t kSounderTable = 0x2BC7;     // 4 records of 12 bytes
inline constexpr std::size_t kExternalModules = 0x2BF7;  // little-endian word
inline constexpr std::size_t kIndicatorTable2 = 0x2BF9;  // МДВ1..МДВ4: 32 loop masks
inline constexpr std::size_t kAccessCode = 0x2CF9;       // little-endian word, one digit a nibble
inline constexpr std::size_t kArchivePointer = 0x2FFE;   // high byte first
inline constexpr std::size_t kArchive = 0x3000;          // 1280 records of 16 bytes

inline constexpr std::size_t kConfigAreaSize = 0x3000;  // what is written to panel and chip

inline constexpr int kKeyCount = 990;
inline constexpr std::size_t kKeyRecordSize = 8;
inline constexpr std::size_t kKeyGroupByte = 6;  // within a key record
inline constexpr int kSlotCount = 20;
inline constexpr int kLoopCount = 64;
inline constexpr std::size_t kLoopRecordSize = 3;
inline constexpr int kRelayCount = 64;
inline constexpr std::size_t kRelayRecordSize = 10;
inline constexpr std::size_t kLoopMaskSize = 8;
inline constexpr int kGroupCount = 112;
inline constexpr std::size_t kSounderRecordSize = 12;
inline constexpr int kArchiveRecords = 1280;
inline constexpr std::size_t kArchiveRecordSize = 16;

}  // namespace r4::region

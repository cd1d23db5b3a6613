#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "image/image.h"
#include "link/link_outcome.h"

namespace r4 {

// What an exchange did, as the journal names it ("read-panel", ...).
enum class JournalOperation {
    ReadPanel,
    ReadChip,
    WritePanel,
    WriteChip,
    BackupPanel,  // the device read into a buffer of its own before a write
    BackupChip,
    VerifyPanel,  // the read back after a write
    VerifyChip,
    ComparePanel,
};

// How it ended.
enum class JournalResult { Ok, Failed, Cancelled, Mismatch };
// How an exchange's outcome is kept.
JournalResult journalResult(const LinkOutcome& outcome);

// Which memory an operation reads or writes: the panel's (through МВ-4) or its chip's.
enum class JournalMemory { Panel, Chip };

const char* operationName(JournalOperation operation);
std::optional<JournalOperation> operationFromName(std::string_view name);
JournalMemory operationMemory(JournalOperation operation);
bool isWriteOperation(JournalOperation operation);

const char* resultName(JournalResult result);
std::optional<JournalResult> resultFromName(std::string_view name);

// One exchange to record. The time is the journal's clock at the append.
struct JournalRecord {
    JournalOperation operation = JournalOperation::ReadPanel;
    std::string portName;  // as the user named it: "COM1", an adapter's name, a path
    std::string device;    // what was opened: "/dev/ttyS0", "/dev/serial/by-id/..."
    JournalResult result = JournalResult::Ok;
    std::string message;  // the failure's words, empty on success
    std::string file;     // the workspace's settings file, if any
    std::string note;
    // The image as it crossed the line (read or sent), or none (a read that got nothing).
    const Image* image = nullptr;
};

// One entry as stored. Operation and result are the stored words, so that an entry a newer
// program wrote still lists; operationFromName and resultFromName read them.
struct JournalEntry {
    std::int64_t id = 0;
    std::int64_t timeUtc = 0;  // seconds since 1970-01-01 00:00:00 UTC
    std::string operation;
    std::string portName;
    std::string device;
    std::string result;
    std::string message;
    std::string file;
    std::string note;
    std::string imageSha256;  // hexadecimal; empty when the entry has no image

    bool hasImage() const { return !imageSha256.empty(); }
    bool operator==(const JournalEntry&) const = default;
};

}  // namespace r4

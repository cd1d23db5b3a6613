/*
 * Translates journal operations and results to their stored words and back, sorts operations by
 * memory and by whether they write, and turns a link outcome into a journal result. Both
 * directions of each translation scan the same small table linearly. A value missing from a table
 * gives an empty name, and an unknown word gives nullopt, so callers can keep words they cannot
 * read.
 */
#include "journal/journal_entry.h"

namespace r4 {

namespace {

struct OperationName {
    JournalOperation operation;
    const char* name;
};

// Both operationName and operationFromName read this one table, so an operation without a row here
// gets an empty name and is never found by its word.
constexpr OperationName kOperations[] = {
    {JournalOperation::ReadPanel, "read-panel"},
    {JournalOperation::ReadChip, "read-chip"},
    {JournalOperation::WritePanel, "write-panel"},
    {JournalOperation::WriteChip, "write-chip"},
    {JournalOperation::BackupPanel, "backup-panel"},
    {JournalOperation::BackupChip, "backup-chip"},
    {JournalOperation::VerifyPanel, "verify-panel"},
    {JournalOperation::VerifyChip, "verify-chip"},
    {JournalOperation::ComparePanel, "compare-panel"},
};

struct ResultName {
    JournalResult result;
    const char* name;
};

constexpr ResultName kResults[] = {
    {JournalResult::Ok, "ok"},
    {JournalResult::Failed, "failed"},
    {JournalResult::Cancelled, "cancelled"},
    {JournalResult::Mismatch, "mismatch"},
};

}  // namespace

const char* operationName(JournalOperation operation) {
    for (const OperationName& o : kOperations)
        if (o.operation == operation) return o.name;
    // An operation with no row gives an empty C string rather than null, so the result can still
    // be concatenated or stored.
    return "";
}

std::optional<JournalOperation> operationFromName(std::string_view name) {
    for (const OperationName& o : kOperations)
        if (name == o.name) return o.operation;
    return std::nullopt;
}

// Only the four chip operations are named here; every other operation falls to Panel, ComparePanel
// included.
JournalMemory operationMemory(JournalOperation operation) {
    switch (operation) {
        case JournalOperation::ReadChip:
        case JournalOperation::WriteChip:
        case JournalOperation::BackupChip:
        case JournalOperation::VerifyChip:
            return JournalMemory::Chip;
        default:
            return JournalMemory::Panel;
    }
}

bool isWriteOperation(JournalOperation operation) {
    return operation == JournalOperation::WritePanel || operation == JournalOperation::WriteChip;
}

const char* resultName(JournalResult result) {
    for (const ResultName& r : kResults)
        if (r.result == result) return r.name;
    return "";
}

// Matching is exact and case-sensitive: "OK" gives nullopt, and only "ok" gives Ok.
std::optional<JournalResult> resultFromName(std::string_view name) {
    for (const ResultName& r : kResults)
        if (name == r.name) return r.result;
    return std::nullopt;
}

JournalResult journalResult(const LinkOutcome& outcome) {
    switch (outcome.status) {
        case LinkOutcome::Ok:
            return JournalResult::Ok;
        case LinkOutcome::Cancelled:
            return JournalResult::Cancelled;
        case LinkOutcome::Mismatch:
            return JournalResult::Mismatch;
        // Failed breaks out of the switch to the final return, as does any status outside the four
        // named cases, so both end as Failed.
        case LinkOutcome::Failed:
            break;
    }
    return JournalResult::Failed;
}

}  // namespace r4

#pragma once

#include <string>

namespace r4 {

// How an exchange with the panel ended, and what to tell the user about it. `message` is
// shown after the exchange, also on success (a verified write, a clock that was not set);
// empty when there is nothing to say.
struct LinkOutcome {
    enum Status {
        Ok,
        Failed,     // the exchange did not do its work (no reply, port error, lost line)
        Cancelled,  // the user stopped it while it waited; nothing was changed
        Mismatch,   // a write went, but its read-back differs from what was sent
    };
    Status status = Ok;
    std::string message;
    // The port itself failed (it did not open, a call on it failed, the line was lost): the
    // caller adds which port that was.
    bool portFault = false;

    bool ok() const { return status == Ok; }
    static LinkOutcome done(std::string message = {}) { return {Ok, std::move(message), false}; }
    static LinkOutcome failed(std::string message) { return {Failed, std::move(message), false}; }
    static LinkOutcome cancelled() { return {Cancelled, "Операция прервана", false}; }
};

}  // namespace r4

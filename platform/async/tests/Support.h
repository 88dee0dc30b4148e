#pragma once
// Shared bits of the async tests.

#include "platform/async/Async.h"
#include "platform/async/ManualExecutor.h"

#include <string>
#include <vector>

namespace vz::testing {

using Log = std::vector<std::string>;

// Runs `body` as a spawned task and records how it ended.
struct Outcome {
    bool finished = false;
    bool cancelled = false;
    std::string error;
};

inline Task<void> recordOutcome(Task<void> body, Outcome& out)
{
    try {
        co_await std::move(body);
        out.finished = true;
    } catch (const CancellationError&) {
        out.cancelled = true;
    } catch (const DomainError& e) {
        out.error = e.message().toStdString();
    }
}

} // namespace vz::testing

/*
 * Applies the capture rules to an in-memory list of reads. The two coroutines only pass the
 * object's own switch and list to static functions, which hold the rules and work on whatever
 * state they are given. Outcomes find their read by ID, so a read must be registered first.
 */
#include "Vevozozu/read-policies/SupportCaptureRegistry.h"

namespace vz {

bool InMemorySupportCaptureRegistry::apply(bool enabled, SupportCaptureReadRegistration read, bool& isEnabled,
                                           QList<SupportCaptureReadRegistration>& reads)
{
    if (isEnabled != enabled) {
        isEnabled = enabled;
        if (!enabled)
            reads.clear();
    }
    if (!enabled)
        return false;
    // An ID registered again moves to the newest end instead of appearing twice. With A, B, C
    // kept, registering A gives B, C, A, and registering D then gives C, A, D.
    reads.removeIf([&](const SupportCaptureReadRegistration& kept) { return kept.id == read.id; });
    reads.append(std::move(read));
    if (reads.size() > keptReadCount)
        reads.remove(0, reads.size() - keptReadCount);
    return true;
}

Task<bool> InMemorySupportCaptureRegistry::registerRead(bool enabled, SupportCaptureReadRegistration read)
{
    co_return apply(enabled, std::move(read), isEnabled, reads);
}

void InMemorySupportCaptureRegistry::applyOutcome(const SupportCaptureWrite::Outcome& outcome, bool isEnabled,
                                                  QList<SupportCaptureReadRegistration>& reads)
{
    if (!isEnabled)
        return;
    for (auto& read : reads) {
        if (read.id != outcome.readID)
            continue;
        read.outcome = outcome.outcome;
        // Any outcome other than a failure also clears a diagnostic set earlier.
        read.failureDiagnostic =
            outcome.outcome == SupportCaptureOutcome::failed ? outcome.failureDiagnostic : std::nullopt;
        return;
    }
}

Task<void> InMemorySupportCaptureRegistry::recordOutcome(SupportCaptureWrite::Outcome outcome)
{
    applyOutcome(outcome, isEnabled, reads);
    co_return;
}

} // namespace vz

#pragma once
// The entries of the ordered stream through which the state writes support-capture outcomes: an outcome
// for a captured read, or a barrier that the writer resumes once everything queued before it is written.

#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <variant>

namespace vz {

enum class SupportCaptureOutcome { pending, completed, stopped, interrupted, failed };

struct SupportCaptureWrite {
    struct Outcome {
        QUuid readID;
        SupportCaptureOutcome outcome = SupportCaptureOutcome::pending;
        std::optional<QString> failureDiagnostic; // failed only
    };
    struct Barrier {
        std::function<void()> resume; // cannot fail, carries no value
    };

    std::variant<Outcome, Barrier> entry;

    // completed, stopped and interrupted carry no diagnostic; failed always carries one.
    static SupportCaptureWrite outcome(const QUuid& readID, SupportCaptureOutcome outcome,
                                       const QString& failureDiagnostic = {});
    static SupportCaptureWrite barrier(std::function<void()> resume) { return {Barrier{std::move(resume)}}; }
};

} // namespace vz

#pragma once
// Where read start registers each admitted read for the support capture: the last three reads with
// their texts, engine, voice, synthesis settings and text processing. The support capture store takes
// the registrations through this interface; InMemorySupportCaptureRegistry, for the tests, keeps them itself.

#include "Vevozozu/app-state/records/SupportCaptureRecords.h"
#include "Vevozozu/history/PlaylistSynthesisSnapshot.h"
#include "platform/async/Task.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace vz {

struct SupportCaptureReadRegistration {
    QUuid id;
    QDateTime capturedAt;
    QString sourceTextBase64;
    QString preparedTextBase64;
    QString backendID;
    QString voiceID;
    PlaylistSynthesisSnapshot synthesisSnapshot;
    bool speechNormalizationEnabled = false;
    QString readerHelperResult;
    std::optional<QString> readerHelperProfileID;
    SupportCaptureOutcome outcome = SupportCaptureOutcome::pending;
    std::optional<QString> failureDiagnostic;
};

class SupportCaptureRegistering {
public:
    virtual ~SupportCaptureRegistering() = default;
    // Brings the store's switch in line with `enabled` (off empties it), then keeps the read when on.
    // Answers whether the read was captured. One registration at a time, in call order.
    virtual Task<bool> registerRead(bool enabled, SupportCaptureReadRegistration read) = 0;
    // While enabled, the first kept read with that id takes the outcome; the diagnostic stays only with
    // a failure. Anything else is consumed silently.
    virtual Task<void> recordOutcome(SupportCaptureWrite::Outcome outcome) = 0;
};

class InMemorySupportCaptureRegistry final : public SupportCaptureRegistering {
public:
    static constexpr qsizetype keptReadCount = 3;

    Task<bool> registerRead(bool enabled, SupportCaptureReadRegistration read) override;
    Task<void> recordOutcome(SupportCaptureWrite::Outcome outcome) override;

    bool isEnabled = false;
    QList<SupportCaptureReadRegistration> reads; // oldest first

    // The registration rule on a store's state, for stores that keep their own.
    static bool apply(bool enabled, SupportCaptureReadRegistration read, bool& isEnabled,
                      QList<SupportCaptureReadRegistration>& reads);
    static void applyOutcome(const SupportCaptureWrite::Outcome& outcome, bool isEnabled,
                             QList<SupportCaptureReadRegistration>& reads);
};

} // namespace vz

#pragma once
// What the coordinator reads of records that belong to the layers above it: the synthesis settings
// saved with a read, the replay cache's choice of a chunk's file, and the older per-engine performance
// profiles. Each is an interface here; read start hands the coordinator the History and replay-cache
// records behind the first two, diagnostics the profiles behind the third.

#include "Vevozozu/speech-service/SpeechServiceRecords.h"
#include "Vevozozu/text-preparation/PronunciationOverride.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

namespace vz {

// The synthesis settings a read was saved with, which a replay keeps instead of the live ones.
class CoordinatorSynthesisSettingsPayload {
public:
    virtual ~CoordinatorSynthesisSettingsPayload() = default;
    virtual QString voiceID() const = 0;
    // What the speech service reads of them.
    virtual SynthesisSettingsSnapshot synthesisSettingsSnapshot() const = 0;
    // The saved overrides as live ones, each with an identity of its own.
    virtual std::vector<PronunciationOverride> livePronunciationOverrides() const = 0;
};

// Where the replay-audio cache wants a read's chunk files. The cache may withdraw it while the read
// plays, so the coordinator asks once per chunk it submits, from wherever that runs.
class CoordinatorAudioCacheWriteGate {
public:
    virtual ~CoordinatorAudioCacheWriteGate() = default;
    // The cache's file for a chunk, when caching is allowed and the gate names one.
    virtual std::optional<QUrl> outputURL(qint64 chunkIndex) const = 0;
};

// The older per-engine start-up profiles (diagnostics' BackendPlaybackPerformanceStoring): only
// whether recent reads of an engine starved is read, and the buffering resets remove them.
class CoordinatorPerformanceStoring {
public:
    virtual ~CoordinatorPerformanceStoring() = default;
    virtual QList<bool> recentStarvationSamples(const QString& backendID) const = 0;
    virtual void removeProfile(const QString& backendID) = 0;
    virtual void removeAllProfiles() = 0;
};

} // namespace vz

#pragma once
// Records and services of subsystems that do not exist yet (History and its replay-audio cache,
// the older per-engine performance profiles), cut down to what the coordinator reads. Each name
// here becomes an alias of the real type when its subsystem lands; named apart from those types
// so both can link together.

#include "Vevozozu/runtime-lifecycle/TindrelSpeechSettings.h"
#include "Vevozozu/speech-service/SpeechServiceRecords.h"
#include "Vevozozu/speech-service/SupertonicSpeechSettings.h"
#include "Vevozozu/text-preparation/PronunciationOverride.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace vz {

// History's PlaylistPronunciationOverride: an override saved with a read, without its identity.
struct CoordinatorPronunciationOverride {
    QString backendID;
    QString writtenText;
    QString spokenSubstitution;
    bool isEnabled = true;
    bool operator==(const CoordinatorPronunciationOverride&) const = default;
};

// History's PlaylistSynthesisSettingsPayload: the synthesis settings saved with a read.
struct CoordinatorSynthesisSettingsPayload {
    QString backendID;
    QString voiceID;
    std::optional<TindrelSpeechSettings> kokoroSpeechSettings;
    std::optional<SupertonicSpeechSettings> supertonicSpeechSettings;
    QList<CoordinatorPronunciationOverride> pronunciationOverrides; // in their saved order
    bool operator==(const CoordinatorSynthesisSettingsPayload&) const = default;

    // What the speech service reads of them.
    SynthesisSettingsSnapshot synthesisSettingsSnapshot() const
    {
        SynthesisSettingsSnapshot snapshot;
        if (kokoroSpeechSettings)
            snapshot.kokoroSpeedMultiplier = kokoroSpeechSettings->speedMultiplier();
        return snapshot;
    }
    // The saved overrides as live ones, each with an identity of its own.
    std::vector<PronunciationOverride> livePronunciationOverrides() const
    {
        std::vector<PronunciationOverride> live;
        live.reserve(pronunciationOverrides.size());
        for (const auto& o : pronunciationOverrides)
            live.push_back(
                {QUuid::createUuid(), o.backendID, o.writtenText, o.spokenSubstitution, o.isEnabled});
        return live;
    }
};

// History's PlaylistAudioCacheWriteGate: where the replay-audio cache wants a read's chunk files,
// shared with the cache, which may withdraw it while the read plays. Read only under `lock`.
struct CoordinatorAudioCacheWriteGate {
    mutable std::mutex lock;
    std::map<qint64, QUrl> outputURLsByChunkIndex;
    bool persistentCachingAllowed = false;

    // The cache's file for a chunk, when caching is allowed and the gate names files at all.
    std::optional<QUrl> outputURL(qint64 chunkIndex) const
    {
        std::lock_guard guard(lock);
        if (!persistentCachingAllowed || outputURLsByChunkIndex.empty())
            return std::nullopt;
        const auto it = outputURLsByChunkIndex.find(chunkIndex);
        if (it == outputURLsByChunkIndex.end())
            return std::nullopt;
        return it->second;
    }
};

// The older per-engine start-up profiles (diagnostics' BackendPlaybackPerformanceStoring): only
// whether recent reads of an engine starved is read, and the buffering resets remove them.
class CoordinatorPerformanceStoring {
public:
    virtual ~CoordinatorPerformanceStoring() = default;
    virtual QList<bool> recentStarvationSamples(const QString& backendID) const = 0;
    virtual void removeProfile(const QString& backendID) {}
    virtual void removeAllProfiles() {}
};

} // namespace vz

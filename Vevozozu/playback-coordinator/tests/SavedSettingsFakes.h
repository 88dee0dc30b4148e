/*
 * Answers for a plan's stored settings and its cache permission with values a test sets directly.
 * savedSettings fills the settings and returns them as a pointer to const, so whoever receives
 * them can read but not change them.
 */
#pragma once
// The saved settings and cache gate of a plan as a test builds them: plain fields behind the
// coordinator's interfaces.

#include "Vevozozu/playback-coordinator/CoordinatorRecordSources.h"

#include <QUuid>
#include <map>
#include <memory>
#include <optional>

namespace vz::testing {

struct FakeSavedSettings final : CoordinatorSynthesisSettingsPayload {
    QString voice;
    std::optional<double> kokoroSpeed;
    std::vector<PronunciationOverride> overrides;

    QString voiceID() const override { return voice; }
    SynthesisSettingsSnapshot synthesisSettingsSnapshot() const override
    {
        SynthesisSettingsSnapshot snapshot;
        snapshot.kokoroSpeedMultiplier = kokoroSpeed;
        return snapshot;
    }
    std::vector<PronunciationOverride> livePronunciationOverrides() const override
    {
        auto live = overrides;
        // Every call works on a copy and gives its entries new random IDs, so the stored list
        // keeps its own, even the null IDs a test may pass in.
        for (auto& o : live)
            o.id = QUuid::createUuid();
        return live;
    }
};

struct FakeWriteGate final : CoordinatorAudioCacheWriteGate {
    bool persistentCachingAllowed = false;
    std::map<qint64, QUrl> outputURLsByChunkIndex;

    std::optional<QUrl> outputURL(qint64 chunkIndex) const override
    {
        // The permission outranks the map: with caching off, even a chunk that has an entry gets
        // no URL.
        if (!persistentCachingAllowed || outputURLsByChunkIndex.empty())
            return std::nullopt;
        const auto it = outputURLsByChunkIndex.find(chunkIndex);
        if (it == outputURLsByChunkIndex.end())
            return std::nullopt;
        return it->second;
    }
};

inline std::shared_ptr<const CoordinatorSynthesisSettingsPayload>
savedSettings(QString voice, std::optional<double> speed, std::vector<PronunciationOverride> overrides)
{
    auto s = std::make_shared<FakeSavedSettings>();
    s->voice = std::move(voice);
    s->kokoroSpeed = speed;
    s->overrides = std::move(overrides);
    return s;
}

} // namespace vz::testing

/*
 * Adapts a saved settings payload and a cache write gate to the interfaces the coordinator works
 * with. The payload is owned by its wrapper, while the gate stays shared with its other holders.
 * Each make function returns a shared pointer to the const interface.
 */
#pragma once
// The History and replay-cache records behind the coordinator's interfaces: a replay's saved synthesis
// settings, and the cache's write gate, which the state keeps switching while the read plays.

#include "Vevozozu/history/PlaylistAudioCacheWriteGate.h"
#include "Vevozozu/playback-coordinator/CoordinatorRecordSources.h"
#include "Vevozozu/playlist/PlaylistSynthesisSettingsPayload.h"

#include <memory>

namespace vz {

class SavedSynthesisSettings final : public CoordinatorSynthesisSettingsPayload {
public:
    explicit SavedSynthesisSettings(PlaylistSynthesisSettingsPayload payload) : m_payload(std::move(payload))
    {
    }
    static std::shared_ptr<const CoordinatorSynthesisSettingsPayload>
    make(PlaylistSynthesisSettingsPayload payload)
    {
        return std::make_shared<SavedSynthesisSettings>(std::move(payload));
    }

    QString voiceID() const override { return m_payload.voiceID; }
    SynthesisSettingsSnapshot synthesisSettingsSnapshot() const override;
    std::vector<PronunciationOverride> livePronunciationOverrides() const override;
    // The reference points into this object and is valid only as long as it lives.
    const PlaylistSynthesisSettingsPayload& payload() const { return m_payload; }

private:
    PlaylistSynthesisSettingsPayload m_payload;
};

class PlaylistAudioCacheOutputGate final : public CoordinatorAudioCacheWriteGate {
public:
    explicit PlaylistAudioCacheOutputGate(std::shared_ptr<PlaylistAudioCacheWriteGate> gate)
        : m_gate(std::move(gate))
    {
    }
    static std::shared_ptr<const CoordinatorAudioCacheWriteGate>
    make(std::shared_ptr<PlaylistAudioCacheWriteGate> gate)
    {
        // A null gate gives a null result instead of a wrapper, because outputURL dereferences
        // m_gate without a check. The constructor itself therefore needs a non-null gate.
        return gate ? std::make_shared<PlaylistAudioCacheOutputGate>(std::move(gate)) : nullptr;
    }

    // Nothing is remembered here, so a switch of the gate shows in the next call.
    std::optional<QUrl> outputURL(qint64 chunkIndex) const override { return m_gate->outputURL(chunkIndex); }

private:
    std::shared_ptr<PlaylistAudioCacheWriteGate> m_gate;
};

} // namespace vz

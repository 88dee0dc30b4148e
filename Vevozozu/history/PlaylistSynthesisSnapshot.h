#pragma once
// What a read's audio is made with: engine, voice, the digest of the settings, the chunker version
// and the digest of the text. Saved replay audio is used only for a read whose snapshot equals the
// one stored with it, payload included.

#include "Vevozozu/playlist/PlaylistSynthesisSettingsPayload.h"
#include "Vevozozu/runtime-lifecycle/TindrelSpeechSettings.h"
#include "Vevozozu/text-preparation/PronunciationOverride.h"
#include "shared-identity/Result.h"

#include <QString>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

namespace vz {

struct PlaylistSynthesisSnapshot {
    QString backendID;
    QString voiceID;
    QString settingsSignature;
    QString chunkerVersion;
    QString textSignature;
    std::optional<PlaylistSynthesisSettingsPayload> settingsPayload;

    bool operator==(const PlaylistSynthesisSnapshot&) const = default;

    // Keys are the field names; no "settingsPayload" when absent.
    nlohmann::json toJson() const;
    // A missing or null payload reads as absent; unknown keys are ignored.
    static Result<PlaylistSynthesisSnapshot, QString> fromJson(const nlohmann::json& json);
};

// Leaves the payload out: snapshots that differ only there hash alike.
size_t qHash(const PlaylistSynthesisSnapshot& snapshot, size_t seed = 0);

// The digest of the UTF-8 bytes of a read's full text.
QString textSignature(const QString& fullText);

// The settings a read of this engine and voice is synthesised with: the Kokoro settings for a Kokoro
// read only, and the enabled overrides of this engine whose two texts are not blank, copied as stored
// and sorted by engine, written text, then substitution.
PlaylistSynthesisSettingsPayload
makeSynthesisSettingsPayload(const QString& backendID, const QString& voiceID,
                             const TindrelSpeechSettings& kokoroSpeechSettings,
                             const std::vector<PronunciationOverride>& pronunciationOverrides);

PlaylistSynthesisSnapshot makeSynthesisSnapshot(const PlaylistSynthesisSettingsPayload& payload,
                                                const QString& fullText);

} // namespace vz

#pragma once
// Records the speech service's engine operations take and return: the synthesis settings of a
// read, its storage folders, the preview-clip records and the native asset and registry answers.

#include "Vevozozu/engine-assets/ChatterboxClonedVoice.h"
#include "Vevozozu/engine-assets/NativeEngineAssets.h"
#include "Vevozozu/speech-service/SpeechServiceStorage.h"
#include "shared-identity/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace vz {

// What chunk synthesis reads of a read's saved synthesis settings: the Kokoro speed, when one was
// saved, replaces the stored preference.
struct SynthesisSettingsSnapshot {
    std::optional<double> kokoroSpeedMultiplier;
    bool operator==(const SynthesisSettingsSnapshot&) const = default;
};

enum class BackendVoiceKind { builtIn, imported };

struct VoicePreviewGenerationSnapshot {
    QString signature;
    std::optional<QString> badge;
    std::vector<QString> details;
    bool operator==(const VoicePreviewGenerationSnapshot&) const = default;
};

struct VoicePreviewMetadata {
    // A record names a voice and holds one sentence; far more is not a record of ours.
    static constexpr qint64 maximumFileBytes = 64 * 1024;

    qint64 cacheVersion = 1;
    QString backendID;
    QString voiceID;
    QString voiceDisplayName;
    BackendVoiceKind voiceKind = BackendVoiceKind::builtIn;
    QString spokenName;
    QString previewText;
    QDateTime generatedAt;
    VoicePreviewGenerationSnapshot generatedWith;

    // Called on a stored record: current (version 1) and equal to the expected one but for the date.
    bool matches(const VoicePreviewMetadata& expected) const;
    // Indented, keys sorted, ISO 8601 dates.
    QByteArray encodedJSON() const;
    static Result<VoicePreviewMetadata, QString> decodeJSON(const QByteArray& json);
    bool operator==(const VoicePreviewMetadata&) const = default;
};

struct VoicePreviewCacheEntry {
    QString audioPath;
    QString metadataPath;
    std::optional<VoicePreviewMetadata> metadata;
    bool wasGenerated = false;
    bool operator==(const VoicePreviewCacheEntry&) const = default;
};

struct VoicePreviewCacheState {
    enum class Kind { ready, old, missing };
    Kind kind = Kind::missing;
    std::optional<VoicePreviewCacheEntry> entry; // ready and old
    bool operator==(const VoicePreviewCacheState&) const = default;
};

enum class NativeChatterboxAssetStatus { ready, notReady, repairRequired };

enum class SavedVoiceRegistryKind { pocketCustom, chatterbox };

struct SavedVoiceRegistryValidation {
    std::vector<PocketCustomVoice> pocketVoices;
    std::vector<ChatterboxClonedVoice> chatterboxVoices;
    std::map<SavedVoiceRegistryKind, RegistryLoadIssue> issues;
};

// The tokenizer link of the Chatterbox cache root is unusable.
struct ChatterboxTokenizerRepairRequired : std::exception {
    const char* what() const noexcept override { return "Chatterbox tokenizer cache repair required"; }
};

} // namespace vz

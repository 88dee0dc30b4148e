#pragma once
// The speech settings a read was synthesised with (engine, voice, the engines' speed settings and
// the pronunciation overrides that applied), and the settings signature that saved replay audio is
// checked against.

#include "Vevozozu/runtime-lifecycle/TindrelSpeechSettings.h"
#include "Vevozozu/speech-service/SupertonicSpeechSettings.h"
#include "shared-identity/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include <nlohmann/json.hpp>

namespace vz {

// A copy of one pronunciation override as it applied to a read.
struct PlaylistPronunciationOverride {
    QString backendID;
    QString writtenText;
    QString spokenSubstitution;
    bool isEnabled = true;

    bool operator==(const PlaylistPronunciationOverride&) const = default;
};

struct PlaylistSynthesisSettingsPayload {
    QString backendID;
    QString voiceID;
    std::optional<TindrelSpeechSettings> kokoroSpeechSettings;
    std::optional<SupertonicSpeechSettings> supertonicSpeechSettings;
    QList<PlaylistPronunciationOverride> pronunciationOverrides; // may be empty, never left out

    bool operator==(const PlaylistSynthesisSettingsPayload&) const = default;

    // Keys are the field names, absent settings left out; objects keep their keys sorted.
    nlohmann::json toJson() const;
    // Missing or null speech settings read as absent; other keys are ignored.
    static Result<PlaylistSynthesisSettingsPayload, QString> fromJson(const nlohmann::json& json);
    // A stable rendering for payloads JSON cannot hold (a speed that is no finite number).
    QString textualDescription() const;
};

// SHA-256 as 64 lower-case hexadecimal digits, two per byte.
QString sha256HexDigest(const QByteArray& bytes);

// The digest of the payload's compact JSON with keys sorted at every level. Numbers are written in their
// shortest round-trip form, independent of locale and machine, so equal payloads give equal signatures
// everywhere. A payload with a non-finite speed is digested through its textual description instead.
QString settingsSignature(const PlaylistSynthesisSettingsPayload& payload);

} // namespace vz

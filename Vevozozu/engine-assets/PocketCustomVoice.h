#pragma once
// A saved Pocket TTS voice, prepared from an imported recording.

#include <QDateTime>
#include <QString>
#include <optional>

namespace vz {

struct PocketCustomVoice {
    QString id;
    QString backendID;
    QString displayName;
    QString importConditioningStyle;
    QString assetKind;
    QString assetRelativePath;
    std::optional<QString> assetPackageID;
    QDateTime createdAt;
    QDateTime updatedAt;
    bool operator==(const PocketCustomVoice&) const = default;
};

} // namespace vz

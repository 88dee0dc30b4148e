#pragma once
// A saved Chatterbox Turbo voice (a reference sample). Its registry file is a JSON array of these
// objects with the field names as keys and ISO 8601 dates.

#include "shared-identity/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

namespace vz {

struct ChatterboxClonedVoice {
    QString id;
    QString backendID;
    QString displayName;
    QString assetRelativePath;
    QDateTime createdAt;
    QDateTime updatedAt;
    bool operator==(const ChatterboxClonedVoice&) const = default;

    // The whole array or an error naming what is wrong; file order is kept.
    static Result<std::vector<ChatterboxClonedVoice>, QString> decodeRegistry(const QByteArray& json);
};

} // namespace vz

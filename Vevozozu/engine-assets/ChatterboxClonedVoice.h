#pragma once
// A cloned Chatterbox Turbo voice: a reference recording in the Chatterbox voice folder. The voice import
// process writes all of them into "custom_voices/registry.json" there, a JSON array of these objects
// with the field names as keys and ISO 8601 dates; the application only reads it.

#include "Vevozozu/engine-assets/RegistryLoadIssue.h"
#include "shared-identity/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

namespace vz {

class FileManaging;

struct ChatterboxClonedVoice {
    QString id;
    QString backendID;
    QString displayName;
    QString assetRelativePath; // the recording, below the voice folder
    QDateTime createdAt;
    QDateTime updatedAt;
    bool operator==(const ChatterboxClonedVoice&) const = default;

    static inline const QString registryLabel = QStringLiteral("Chatterbox cloned voice registry");
    static QString registryPath(const QString& voiceRoot);

    // The whole array or an error naming what is wrong; file order is kept. A recording path that would
    // leave the voice folder fails the whole file.
    static Result<std::vector<ChatterboxClonedVoice>, QString> decodeRegistry(const QByteArray& json);
    // Sorted by name; entries whose recording is gone are left out without an issue.
    static RegistryLoadResult<ChatterboxClonedVoice> loadRegistry(const QString& voiceRoot,
                                                                  const FileManaging& files);
};

} // namespace vz

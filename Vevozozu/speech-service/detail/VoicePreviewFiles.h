#pragma once
// Where a voice's preview clip and its metadata file lie below the preview root: one folder per engine,
// the voice's clip and record in it, each with a ".stale" twin while a new pair is being made. Engine and
// voice identifiers can come from imported registries, so a pair is named only when both stay inside
// the root: an identifier that is empty, absolute, "." or "..", or that holds a NUL names nothing, and
// neither does an engine folder that is a link.

#include "shared-identity/Result.h"

#include <QString>

namespace vz {

struct VoicePreviewFileURLs {
    QString audioPath;
    QString metadataPath;

    QString staleAudioPath() const { return audioPath + QStringLiteral(".stale"); }
    QString staleMetadataPath() const { return metadataPath + QStringLiteral(".stale"); }
    bool operator==(const VoicePreviewFileURLs&) const = default;
};

// The identifier with every ":" and then every "/" replaced by "-", nothing else changed.
QString voicePreviewPathComponent(QString identifier);

// The refusal says which identifier cannot name a file.
Result<VoicePreviewFileURLs, QString> voicePreviewFileURLs(const QString& previewRoot,
                                                           const QString& backendID, const QString& voiceID);

// Removes the clip, the record and both stale twins; missing files and refused identifiers are no error.
// The engine folder stays.
void removeVoicePreviewClip(const QString& previewRoot, const QString& backendID, const QString& voiceID);

} // namespace vz

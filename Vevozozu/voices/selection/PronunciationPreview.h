#pragma once
// What the pronunciation editor's preview says to a blank field; the preview itself is
// VoicePreviews::previewPronunciation.

#include <QString>

namespace vz {
namespace VoiceSelection {

inline const QString emptyPronunciationPreviewRefusal =
    QStringLiteral("Add text before testing a pronunciation preview.");

} // namespace VoiceSelection
} // namespace vz

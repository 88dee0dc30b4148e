#pragma once
// What the preview details popover of a voice row shows and copies: the names, the preview sentence,
// whether a clip is kept and, for a kept clip with a record, when and with which settings it was made.

#include "Vevozozu/voices/catalog/VoicePreviewBrowserRow.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

namespace vz {

struct VoicePreviewDetails {
    QString currentName;
    QString originalName;
    QString previewText;
    QString cacheText;
    // Only for a kept clip whose record was read.
    std::optional<QString> generated;
    std::optional<QString> settingsBadge; // present and not empty
    QStringList generatedWith;
    bool hasGenerationRecord = false;

    // The date in the locale's short form with its time.
    static VoicePreviewDetails make(const VoicePreviewBrowserRow& row, const QLocale& locale = QLocale());
    // The text the copy button puts on the clipboard, lines joined by line feeds.
    QString copiedText() const;
};

// "Available locally", "Available locally · older settings", "Not generated yet".
QString voicePreviewCacheText(VoicePreviewCacheState::Kind kind);

} // namespace vz

/*
 * Collects the texts of a voice row's details once, in make(), so that what is shown and what
 * copiedText() puts together come from the same values. The generation fields are filled only when
 * hasGenerationRecord is set, and copiedText() uses that flag to leave out their whole block.
 */
#include "Vevozozu/voice-picker/detail/VoicePreviewDetails.h"

namespace vz {

QString voicePreviewCacheText(VoicePreviewCacheState::Kind kind)
{
    switch (kind) {
    case VoicePreviewCacheState::Kind::ready:
        return QStringLiteral("Available locally");
    case VoicePreviewCacheState::Kind::old:
        return QStringLiteral("Available locally · older settings");
    case VoicePreviewCacheState::Kind::missing:
        return QStringLiteral("Not generated yet");
    }
    return {};
}

VoicePreviewDetails VoicePreviewDetails::make(const VoicePreviewBrowserRow& row, const QLocale& locale)
{
    VoicePreviewDetails d;
    d.currentName = row.spokenName;
    d.originalName = row.voice.displayName;
    d.previewText = row.previewText;
    d.cacheText = voicePreviewCacheText(row.cacheState.kind);
    const bool kept = row.cacheState.kind != VoicePreviewCacheState::Kind::missing;
    // An entry may come without metadata, so both are checked before the dereference. A missing
    // clip skips this block even if its state still carries an entry.
    if (kept && row.cacheState.entry && row.cacheState.entry->metadata) {
        const VoicePreviewMetadata& metadata = *row.cacheState.entry->metadata;
        d.hasGenerationRecord = true;
        d.generated = locale.toString(metadata.generatedAt.toLocalTime(), QLocale::ShortFormat);
        // An empty badge is treated as none, so the copied text has no "Settings: " line with
        // nothing after it.
        if (metadata.generatedWith.badge && !metadata.generatedWith.badge->isEmpty())
            d.settingsBadge = metadata.generatedWith.badge;
        for (const QString& line : metadata.generatedWith.details)
            d.generatedWith.append(line);
    }
    return d;
}

QString VoicePreviewDetails::copiedText() const
{
    // The empty strings become blank lines between the groups once everything is joined.
    QStringList lines{QStringLiteral("Preview details"),
                      QString(),
                      QStringLiteral("Current name: ") + currentName,
                      QStringLiteral("Original name: ") + originalName,
                      QString(),
                      QStringLiteral("Preview text:"),
                      previewText,
                      QString(),
                      QStringLiteral("Cache: ") + cacheText};
    if (hasGenerationRecord) {
        lines.append(QStringLiteral("Generated: ") + generated.value_or(QString()));
        if (settingsBadge)
            lines.append(QStringLiteral("Settings: ") + *settingsBadge);
        lines.append(QString());
        lines.append(QStringLiteral("Generated with:"));
        for (const QString& line : generatedWith)
            lines.append(QStringLiteral("- ") + line);
    }
    return lines.join(u'\n');
}

} // namespace vz

#pragma once
// The ⚡ Favorites: saved engine-and-voice pairs, stored as one JSON array under "lightningVoiceFavorites",
// and the menu item each one resolves to against the engines and voices that exist now.

#include "Vevozozu/voices/catalog/VoicePreviewStates.h"

#include <QList>
#include <QString>
#include <optional>

namespace vz {

class PreferenceStore;

struct LightningVoiceFavorite {
    QString backendID;
    QString voiceID;
    // The names when it was added; they stand in once the engine or voice is gone.
    QString backendDisplayNameSnapshot;
    QString voiceDisplayNameSnapshot;

    bool operator==(const LightningVoiceFavorite&) const = default;
    // Two favourites with one id are duplicates even when their snapshots differ.
    QString id() const { return engineVoiceKey(backendID, voiceID); }

    static inline const QString preferenceKey = QStringLiteral("lightningVoiceFavorites");

    // Empty when nothing is stored, or when any part of the stored value does not decode: never a
    // partial list. Never writes.
    static QList<LightningVoiceFavorite> loadAll(const PreferenceStore& defaults);
    // De-duplicated, then stored whole.
    static void saveAll(const QList<LightningVoiceFavorite>& favorites, PreferenceStore& defaults);
    // The first favourite of each id, in list order.
    static QList<LightningVoiceFavorite> deduplicated(const QList<LightningVoiceFavorite>& favorites);

    static QByteArray encode(const QList<LightningVoiceFavorite>& favorites);
    static std::optional<QList<LightningVoiceFavorite>> decode(const QByteArray& json);
};

struct LightningVoiceFavoriteMenuItem {
    LightningVoiceFavorite favorite;
    QString backendDisplayName;
    QString compactBackendDisplayName;
    QString voiceDisplayName;
    std::optional<QString> voiceDetailDisplayName;
    bool isBackendAvailable = false;
    bool isVoiceAvailable = false;
    bool isVoiceSelectable = false;
    bool isCurrent = false;
    std::optional<VoicePreviewActivityState> previewActivityState;
    std::optional<VoicePreviewCacheState> previewCacheState;
    std::optional<QString> previewUnavailableReason;

    bool operator==(const LightningVoiceFavoriteMenuItem&) const = default;
    QString id() const { return favorite.id(); }

    // "Missing engine", "Missing voice", "Unavailable", or nothing.
    std::optional<QString> statusWord() const;
    QString displayTitle() const;
    std::optional<QString> detailLine() const;
    QString accessibilityDescription() const;
    std::optional<QString> selectionUnavailableReason() const;
    QString selectionHelpText() const;

    static QString missingEngineReason(const QString& backendName);
    static QString missingVoiceReason(const QString& voiceName, const QString& backendName);
};

} // namespace vz

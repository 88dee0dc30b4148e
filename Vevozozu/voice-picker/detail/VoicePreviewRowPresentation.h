#pragma once
// What a voice row of the "Choose a Voice" browser shows and allows, from the row's snapshot and the
// list's flags: the preview button's symbol, state and help, the select area's help and accessibility
// texts, the rating control's texts and the row's further actions. Pure values, tested headless.

#include "Vevozozu/voices/catalog/VoicePreviewBrowserRow.h"

#include <QList>
#include <QString>

namespace vz {

// What the list knows of a row beyond its snapshot.
struct VoicePreviewRowFlags {
    bool isSelected = false;
    bool isPreviewAvailable = false;
    QString previewUnavailableMessage;
    bool isSelectionEnabled = true;
    QString selectionUnavailableMessage;
};

enum class VoicePreviewRowAction { editName, resetName, regeneratePreview, previewDetails };

struct VoicePreviewRowMenuAction {
    VoicePreviewRowAction action;
    QString title;
    QString systemImage;
    bool isEnabled = true;
    bool operator==(const VoicePreviewRowMenuAction&) const = default;
};

struct VoicePreviewRowPresentation {
    QString previewSymbol;
    bool isBusy = false; // waiting or generating
    bool isPreviewEnabled = false;
    QString previewHelp;
    QString previewAccessibilityLabel;
    QString selectHelp;
    QString accessibilityLabel;
    QString accessibilityHint;
    QString ratingGlyphs;
    QString ratingAccessibilityLabel;
    QList<VoicePreviewRowMenuAction> menuActions;

    static VoicePreviewRowPresentation make(const VoicePreviewBrowserRow& row,
                                            const VoicePreviewRowFlags& flags);
};

QString voicePreviewSymbol(VoicePreviewActivityState::Kind activity);

// The rating menu's five choices (allVoiceFavoriteRatings), each with its mark, its words and its line.
QString voiceRatingMenuLine(VoiceFavoriteRating rating);
const QStringList& voiceRatingMenuExplanations();

QString voicePreviewRatingFilterTitle(VoicePreviewRatingFilter filter);

} // namespace vz

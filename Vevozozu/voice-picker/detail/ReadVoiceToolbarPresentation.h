#pragma once
// What the voice toolbar of the large view shows, computed afresh from the application state: the voice
// button's label (voice, language, engine, rating, speed) and its accessibility label, the engine setup
// button's status line and install action, and the setup feedback sheet's title, symbol and button.

#include "Vevozozu/voices/catalog/BackendCatalog.h"
#include "Vevozozu/voices/catalog/VoiceFavoriteRating.h"
#include "Vevozozu/voices/catalog/VoiceLanguage.h"
#include "Vevozozu/voices/selection/UnifiedVoicePickerActions.h"

#include <QString>
#include <optional>

namespace vz {

class AppState;

struct ReadVoiceToolbarVoiceLabel {
    QString voiceTitle;
    QString engineTitle;
    VoiceFavoriteRating rating = VoiceFavoriteRating::unrated;
    std::optional<VoiceLanguageIndicator> languageIndicator;
    std::optional<VoiceSpeedIndicator> speedIndicator;
    bool operator==(const ReadVoiceToolbarVoiceLabel&) const = default;

    static ReadVoiceToolbarVoiceLabel of(const AppState& state);
    // "Voice <title>[, <language>], <engine>, <rating words>[, speed <text>]".
    QString accessibilityLabel() const;
};

// The status line of the engine setup popover.
struct BackendSetupStatus {
    QString title;
    QString systemImage;
    bool operator==(const BackendSetupStatus&) const = default;

    static BackendSetupStatus of(const AppState& state);
};

namespace ReadVoiceToolbar {

// The gear shows only for an engine that installs a local package.
bool showsEngineSetupButton(const AppState& state);
QString installActionTitle(const AppState& state);
bool isInstallActionEnabled(const AppState& state);

inline const QString favoritesHelp = QStringLiteral("Switch or manage saved engine and voice favorites");
inline const QString favoritesHint = QStringLiteral("Switch or manage saved engine and voice favorites.");
inline const QString voiceHint = QStringLiteral("Choose an engine and voice.");

} // namespace ReadVoiceToolbar

// The feedback sheet as it draws the setup's feedback (none while it closes after Done).
struct BackendSetupFeedbackPresentation {
    QString title;
    // A symbol name, "progress" for the indeterminate indicator, or empty.
    QString symbol;
    // The palette role of the symbol: "progressStatus", "destructive", or empty.
    QString symbolRole;
    QString message;
    bool showsDone = false;
    bool canDismiss = true;
    bool operator==(const BackendSetupFeedbackPresentation&) const = default;

    static BackendSetupFeedbackPresentation of(const std::optional<BackendSetupFeedback>& feedback);
};

} // namespace vz

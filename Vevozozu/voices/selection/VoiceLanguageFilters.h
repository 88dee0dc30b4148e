#pragma once
// The picker's language filter on the application state: which languages an engine's voices cover, a
// valid selection for the picker engine (never empty, at most one English code), the menu actions that
// change it and remember it per engine, whether a voice passes, the language sections, and the badge of
// the selected voice.

#include "Vevozozu/voices/catalog/BackendVoiceOption.h"
#include "Vevozozu/voices/catalog/VoiceLanguage.h"

#include <QList>
#include <QString>
#include <optional>

namespace vz {

class AppState;

namespace VoiceSelection {

struct VoiceLanguageSection {
    QString id; // "all" or a primary code
    std::optional<QString> title;
    QList<BackendVoiceOption> voices;
    bool operator==(const VoiceLanguageSection&) const = default;
};

std::optional<QString> selectedVoiceLanguageCode(const AppState& state);
std::optional<VoiceLanguageIndicator> selectedVoiceLanguageIndicator(const AppState& state);
QList<VoiceLanguage> voiceLanguageOptions(const AppState& state, const QString& backendID);
QList<VoiceLanguage> unifiedVoicePickerLanguageOptions(const AppState& state);
LanguageCodeSet normalizedVoiceLanguageSelection(const AppState& state, const LanguageCodeSet& selection);
void toggleVoiceLanguage(AppState& state, const QString& code);
void selectAllVoiceLanguages(AppState& state);
void selectEnglishVoiceLanguageOnly(AppState& state);
QString voiceLanguageFilterTitle(const AppState& state);
bool voiceOptionMatchesLanguageFilter(const AppState& state, const BackendVoiceOption& voice);
// The listed voices grouped by language: one untitled section when they span fewer than two languages.
QList<VoiceLanguageSection> voiceLanguageSections(const AppState& state,
                                                  const QList<BackendVoiceOption>& voices);
QString voiceLanguageSectionTitle(const AppState& state, const QString& code);

} // namespace VoiceSelection
} // namespace vz

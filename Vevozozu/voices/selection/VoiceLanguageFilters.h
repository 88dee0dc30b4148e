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

// Items grouped by the primary code of their language: one untitled "all" section when they span fewer
// than two languages, else one titled section per filter language in menu order (items of any other
// language, or of none, are then left out). Section is built as {id, title, items}.
template <class Section, class Item, class LanguageOf>
QList<Section> groupedByLanguage(const AppState& state, const QList<Item>& items, LanguageOf languageOf)
{
    if (items.isEmpty())
        return {};
    LanguageCodeSet primaries;
    for (const Item& item : items)
        if (const std::optional<QString> code = languageOf(item))
            primaries.insert(VoiceLanguage::primaryCode(*code));
    if (primaries.size() < 2)
        return {Section{QStringLiteral("all"), std::nullopt, items}};
    QList<Section> sections;
    for (const VoiceLanguage& language : VoiceLanguage::supportedLanguages()) {
        if (!primaries.contains(language.code))
            continue;
        QList<Item> members;
        for (const Item& item : items)
            if (const std::optional<QString> code = languageOf(item);
                code && VoiceLanguage::primaryCode(*code) == language.code)
                members.append(item);
        sections.append(Section{language.code, voiceLanguageSectionTitle(state, language.code), members});
    }
    return sections;
}

} // namespace VoiceSelection
} // namespace vz

/*
 * Works out which languages the picker can filter by, keeps the browser's selection valid and
 * decides which voices pass. The menu actions build a new set and hand it to one helper, which
 * normalizes it, puts it in the browser state and remembers it for the picker's engine. Two
 * language lists are in play: one by primary code, and the picker's own, where English may be
 * split into regional entries. Titles and section headings look names up in the list that fits the
 * current selection.
 */
#include "Vevozozu/voices/selection/VoiceLanguageFilters.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "shared-identity/EngineIdentifiers.h"

namespace vz::VoiceSelection {

namespace {

const QString english = QStringLiteral("en");

LanguageCodeSet codes(const QList<VoiceLanguage>& languages)
{
    LanguageCodeSet result;
    for (const auto& language : languages)
        result.insert(language.code);
    return result;
}

// Compares the whole code, so a voice marked plain en counts for neither en-US nor en-GB, and a
// voice without a code never matches.
bool hasVoiceWithLanguage(const QList<BackendVoiceOption>& voices, const QString& code)
{
    return std::any_of(voices.begin(), voices.end(), [&](const auto& v) { return v.languageCode == code; });
}

// The normalized set is both shown and remembered, so the two cannot drift apart.
void applySelection(AppState& state, const LanguageCodeSet& selection)
{
    const LanguageCodeSet normalized = normalizedVoiceLanguageSelection(state, selection);
    state.voices().voicePreviewBrowser()->setLanguageSelection(normalized);
    VoiceLanguage::rememberSelection(normalized, unifiedVoicePickerBackendID(state),
                                     *state.preferences().voiceLanguageFilterDefaults);
}

const LanguageCodeSet& selection(const AppState& state)
{
    return state.voices().voicePreviewBrowser()->languageSelection();
}

} // namespace

// Gives the catalogue's full code, region included. Nothing is returned for another engine, before
// the catalogue is there, or when the selected voice is not in it.
std::optional<QString> selectedVoiceLanguageCode(const AppState& state)
{
    const Voices& voices = state.voices();
    if (voices.selectedBackendID() != EngineIdentifier::tindrel || !voices.kokoroVoiceCatalog)
        return std::nullopt;
    if (const auto descriptor = voices.kokoroVoiceCatalog->descriptor(voices.selectedVoiceID()))
        return descriptor->languageCode;
    return std::nullopt;
}

std::optional<VoiceLanguageIndicator> selectedVoiceLanguageIndicator(const AppState& state)
{
    const auto code = selectedVoiceLanguageCode(state);
    if (!code)
        return std::nullopt;
    return VoiceLanguageIndicator::forCode(*code);
}

// Regional codes fold into their primary one, so en-US and en-GB voices together give a single en
// entry. The order is that of the supported languages, not of the voices, and a language outside
// that list gets no entry.
QList<VoiceLanguage> voiceLanguageOptions(const AppState& state, const QString& backendID)
{
    LanguageCodeSet primaries;
    for (const auto& voice : voiceOptions(state, backendID))
        if (voice.languageCode)
            primaries.insert(VoiceLanguage::primaryCode(*voice.languageCode));
    QList<VoiceLanguage> result;
    for (const auto& language : VoiceLanguage::supportedLanguages())
        if (primaries.contains(language.code))
            result.append(language);
    return result;
}

QList<VoiceLanguage> unifiedVoicePickerLanguageOptions(const AppState& state)
{
    const QString backendID = unifiedVoicePickerBackendID(state);
    QList<VoiceLanguage> options = voiceLanguageOptions(state, backendID);
    const auto voices = voiceOptions(state, backendID);
    // The split is only worth offering when both regions have voices; otherwise a regional entry
    // would filter nothing out or leave nothing.
    if (!hasVoiceWithLanguage(voices, QStringLiteral("en-US")) ||
        !hasVoiceWithLanguage(voices, QStringLiteral("en-GB")))
        return options;
    for (qsizetype i = 0; i < options.size(); ++i)
        if (options[i].code == english) {
            options.removeAt(i);
            const auto& variants = VoiceLanguage::englishVariants();
            for (qsizetype j = 0; j < variants.size(); ++j)
                options.insert(i + j, variants[j]);
            // The list has just grown under the loop index, and the entry sought is already
            // replaced.
            break;
        }
    return options;
}

// Codes not offered are dropped first, then several English codes are reduced to one. If en-US,
// en-GB and fr are requested and offered, the result is fr and en-US; had en been among them, it
// would be en instead of en-US. When nothing is left, the result is en if offered, else all
// offered languages.
LanguageCodeSet normalizedVoiceLanguageSelection(const AppState& state, const LanguageCodeSet& requested)
{
    const LanguageCodeSet available = codes(unifiedVoicePickerLanguageOptions(state));
    // With no languages to offer, en still keeps the selection from being empty.
    if (available.isEmpty())
        return {english};
    // intersect changes the set it is called on, hence the copies here and below.
    LanguageCodeSet result = LanguageCodeSet(requested).intersect(available);
    const LanguageCodeSet englishCodes = LanguageCodeSet(result).intersect(VoiceLanguage::englishCodes());
    if (englishCodes.size() >= 2) {
        result.subtract(englishCodes);
        result.insert(englishCodes.contains(english) ? english : QStringLiteral("en-US"));
    }
    if (!result.isEmpty())
        return result;
    return available.contains(english) ? LanguageCodeSet{english} : available;
}

void toggleVoiceLanguage(AppState& state, const QString& code)
{
    LanguageCodeSet next = selection(state);
    if (next.contains(code)) {
        if (next.size() < 2)
            return; // the last language stays selected
        next.remove(code);
    } else {
        // The English entries are one choice among all, US and UK.
        if (VoiceLanguage::englishCodes().contains(code))
            next.subtract(VoiceLanguage::englishCodes());
        next.insert(code);
    }
    applySelection(state, next);
}

void selectAllVoiceLanguages(AppState& state)
{
    // Built from the primary codes, so English goes in as en and covers both regions. The filter
    // title compares against this same set.
    applySelection(state, codes(voiceLanguageOptions(state, unifiedVoicePickerBackendID(state))));
}

void selectEnglishVoiceLanguageOnly(AppState& state)
{
    applySelection(state, {english});
}

QString voiceLanguageFilterTitle(const AppState& state)
{
    const QList<VoiceLanguage> options = voiceLanguageOptions(state, unifiedVoicePickerBackendID(state));
    if (options.isEmpty())
        return QStringLiteral("Language");
    const LanguageCodeSet& selected = selection(state);
    // Tested before the single-language case, so an engine with one language reads All languages
    // once that language is selected.
    if (selected == codes(options))
        return QStringLiteral("All languages");
    // A regional code such as en-US is only found in the picker's own options, not in the primary
    // list above.
    if (selected.size() == 1)
        for (const auto& option : unifiedVoicePickerLanguageOptions(state))
            if (option.code == *selected.begin())
                return option.displayName;
    return QString::number(selected.size()) + QStringLiteral(" languages");
}

// A voice without a code always passes, as it could not be reached through any language. English
// is matched at two levels: en lets an en-US voice through, en-GB does not, and en-US lets through
// only voices with exactly that code. Other languages compare by primary code alone.
bool voiceOptionMatchesLanguageFilter(const AppState& state, const BackendVoiceOption& voice)
{
    if (!voice.languageCode)
        return true;
    const LanguageCodeSet& selected = selection(state);
    if (selected.isEmpty())
        return true;
    const QString primary = VoiceLanguage::primaryCode(*voice.languageCode);
    if (primary != english)
        return selected.contains(primary);
    return selected.contains(english) || selected.contains(*voice.languageCode);
}

QList<VoiceLanguageSection> voiceLanguageSections(const AppState& state,
                                                  const QList<BackendVoiceOption>& voices)
{
    return groupedByLanguage<VoiceLanguageSection>(
        state, voices, [](const BackendVoiceOption& voice) { return voice.languageCode; });
}

QString voiceLanguageSectionTitle(const AppState& state, const QString& code)
{
    // Sections are keyed by primary code, so the English one carries en even when only a region is
    // selected. Its heading then takes the region's name; with plain en selected it falls through
    // to the general name.
    if (code == english) {
        const auto options = unifiedVoicePickerLanguageOptions(state);
        for (const QString& variant : {QStringLiteral("en-US"), QStringLiteral("en-GB")})
            if (selection(state).contains(variant))
                for (const auto& option : options)
                    if (option.code == variant)
                        return option.displayName;
    }
    if (const auto known = VoiceLanguage::knownLanguage(VoiceLanguage::primaryCode(code)))
        return known->displayName;
    return code;
}

} // namespace vz::VoiceSelection

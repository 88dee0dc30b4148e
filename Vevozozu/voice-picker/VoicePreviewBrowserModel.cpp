/*
 * Presents the voice state to the picker's QML view and carries the view's actions back to that
 * state. Rows are built in refresh and kept, while the other properties are read from the state
 * when asked for. Actions change the state and do not rebuild rows themselves; that is left to the
 * change connection made in the constructor, which leads through scheduleRefresh to refresh. The
 * state is held weakly, so getters fall back to empty or neutral values and actions do nothing
 * once it is gone. Rows are addressed by ID, ratings and rating filters by their index in the
 * shared lists.
 */
#include "Vevozozu/voice-picker/VoicePreviewBrowserModel.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/read-policies/PocketVoiceAvailability.h"
#include "Vevozozu/speech-service/EngineSpeedSettings.h"
#include "Vevozozu/voice-picker/detail/ReadVoiceToolbarPalette.h"
#include "Vevozozu/voice-picker/detail/UnifiedVoicePickerEngineRow.h"
#include "Vevozozu/voice-picker/detail/VoicePreviewDetails.h"
#include "Vevozozu/voice-picker/detail/VoiceStateChanges.h"
#include "Vevozozu/voices/selection/SpokenNameActions.h"
#include "Vevozozu/voices/selection/UnifiedVoicePickerActions.h"
#include "Vevozozu/voices/selection/VoiceLanguageFilters.h"
#include "Vevozozu/voices/selection/VoicePreviewBrowserRows.h"
#include "Vevozozu/voices/selection/VoicePreviews.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vz {

namespace {

using namespace VoiceSelection;

const QString kokoroID(EngineIdentifier::tindrel);

// One menu line for the view. Rating filters leave the code empty because they are chosen by
// index; language lines need it to say which language was toggled.
QVariantMap choice(const QString& title, bool checked, const QString& code = {})
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("checked"), checked},
            {QStringLiteral("code"), code}};
}

} // namespace

VoicePreviewBrowserModel::VoicePreviewBrowserModel(AppState& state, std::shared_ptr<VoicePreviews> previews,
                                                   std::function<void()> dismiss, QObject* parent)
    : QObject(parent), m_state(&state), m_speeds(state.services().speechSpeeds),
      m_previews(std::move(previews)), m_dismiss(std::move(dismiss))
{
    // The slot is named as text, so renaming scheduleRefresh has to be followed here. Connecting
    // comes before the first refresh, which runs directly so that the rows are filled when the
    // constructor returns.
    connectToVoiceStateChanges(state, this, "scheduleRefresh()");
    refresh();
}

// Gathers a burst of changes into one rebuild: if three arrive before the event loop runs again,
// the first queues a refresh and the other two return at the flag.
void VoicePreviewBrowserModel::scheduleRefresh()
{
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    // With the model as context object, Qt drops the queued call if the model is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A direct refresh in the meantime has cleared the flag and done the work, so the
            // queued one is skipped.
            if (m_refreshScheduled)
                refresh();
        },
        Qt::QueuedConnection);
}

void VoicePreviewBrowserModel::refresh()
{
    // Cleared before the rows are built, so a change reported during the rebuild queues another
    // refresh instead of being lost.
    m_refreshScheduled = false;
    // Without a state the last rows stay as they are and no signal is sent.
    if (!m_state)
        return;
    const AppState& state = *m_state;
    const auto& availability = state.voices().voicePreviewBrowser()->previewAvailabilityByBackendID();
    QList<VoicePreviewRowEntry> entries;
    for (const VoicePreviewBrowserSection& section : voicePreviewBrowserSections(state, *m_previews)) {
        for (const VoicePreviewBrowserRow& row : section.rows) {
            const QString& engine = row.voice.backendID;
            VoicePreviewRowFlags flags;
            // Both IDs must match, so a voice with the same ID under another engine is not marked
            // as selected.
            flags.isSelected = engine == state.voices().selectedBackendID() &&
                               row.voice.id == state.voices().selectedVoiceID();
            // An engine with no entry yet counts as needing setup, so its preview is not offered
            // before its availability is known.
            flags.isPreviewAvailable =
                availability.value(engine, UnifiedVoicePickerPreviewAvailability::setupRequired) ==
                UnifiedVoicePickerPreviewAvailability::available;
            flags.previewUnavailableMessage = voicePreviewUnavailableMessage(state, engine);
            flags.isSelectionEnabled = canSwitchPausedRead(state, engine);
            // Filled in for every row, also where selection is enabled; the flag, not the presence
            // of text, tells whether it applies.
            flags.selectionUnavailableMessage =
                QStringLiteral("Set up ") + backendDisplayName(state, engine) +
                QStringLiteral(" before switching the paused read. The current paused read is unchanged.");
            // Sections are flattened into one list, so each entry repeats its section's ID and
            // title. A section without a title gets an empty string.
            entries.append({section.id, section.title.value_or(QString()), row, flags,
                            VoicePreviewRowPresentation::make(row, flags)});
        }
    }
    // The rows are replaced before the signal, so a view that reads them in response sees the new
    // ones.
    m_rows.replace(std::move(entries));
    emit changed();
    // The getter builds a new list on each call, so contents are compared with what was last
    // shown. A change that leaves the filters alone, such as a new rating on a voice, then does
    // not make the view rebuild its menu.
    if (QVariantList shown = ratingFilters(); shown != m_shownRatingFilters) {
        m_shownRatingFilters = std::move(shown);
        emit ratingFiltersChanged();
    }
    // Both lists are joined only for this comparison: a difference in either one sends the single
    // signal they share.
    if (QVariantList shown = languageQuickChoices() + languageOptions(); shown != m_shownLanguageChoices) {
        m_shownLanguageChoices = std::move(shown);
        emit languageChoicesChanged();
    }
}

QString VoicePreviewBrowserModel::theme() const
{
    return m_state ? rawValue(m_state->look().readNowOverlayBarTheme()) : QString();
}

QString VoicePreviewBrowserModel::ratingRole() const
{
    if (!m_state)
        return {};
    return ReadVoiceToolbarPalette::popoverRatingRoleName(m_state->look().readNowOverlayBarTheme());
}

QString VoicePreviewBrowserModel::status() const
{
    return m_state ? m_state->voices().voicePreviewBrowser()->status() : QString();
}

QVariantList VoicePreviewBrowserModel::engines() const
{
    QVariantList engines;
    if (!m_state)
        return engines;
    const AppState& state = *m_state;
    // This is the engine being browsed, whereas refresh marks voices by the selected engine;
    // looking through another engine's voices is separate from choosing one.
    const QString browsed = unifiedVoicePickerBackendID(state);
    const auto& availability = state.voices().voicePreviewBrowser()->previewAvailabilityByBackendID();
    for (const BackendDefinition& backend : state.engines().backends) {
        const auto row = UnifiedVoicePickerEngineRow::make(
            backend, UnifiedVoicePickerMetadata::metadata(backend.id), backend.id == browsed,
            availability.value(backend.id, UnifiedVoicePickerPreviewAvailability::setupRequired),
            canSwitchPausedRead(state, backend.id));
        // The gauges and the row are turned into plain maps, so the keys here are the names the
        // view reads; renaming one means changing the QML too.
        QVariantList gauges;
        for (const UnifiedVoicePickerGauge& g : row.gauges)
            gauges.append(QVariantMap{{QStringLiteral("systemImage"), g.systemImage},
                                      {QStringLiteral("title"), g.title},
                                      {QStringLiteral("valueText"), g.valueText},
                                      {QStringLiteral("score"), g.score}});
        engines.append(
            QVariantMap{{QStringLiteral("backendID"), row.backendID},
                        {QStringLiteral("title"), row.title},
                        {QStringLiteral("isSelected"), row.isSelected},
                        {QStringLiteral("availabilityText"), row.availabilityText.value_or(QString())},
                        {QStringLiteral("isDimmed"), row.isDimmed},
                        {QStringLiteral("gauges"), gauges},
                        {QStringLiteral("accessibilityLabel"), row.accessibilityLabel},
                        {QStringLiteral("accessibilityHint"), row.accessibilityHint},
                        {QStringLiteral("help"), row.help}});
    }
    return engines;
}

QString VoicePreviewBrowserModel::engineLine() const
{
    if (!m_state)
        return {};
    const BackendDefinition* backend = unifiedVoicePickerBackend(*m_state);
    // When the browsed engine has no definition the line still reads as a sentence: "Available in
    // the selected engine".
    return QStringLiteral("Available in ") +
           (backend ? backend->displayName : QStringLiteral("the selected engine"));
}

bool VoicePreviewBrowserModel::showsSpeed() const
{
    return m_state && unifiedVoicePickerBackendID(*m_state) == kokoroID;
}

QString VoicePreviewBrowserModel::speedLabel() const
{
    return m_state ? backendDisplayName(*m_state, unifiedVoicePickerBackendID(*m_state)) +
                         QStringLiteral(" speed")
                   : QString();
}

double VoicePreviewBrowserModel::speed() const
{
    // Without a state the speed is the neutral 1.0, the same value resetSpeed applies.
    return m_state ? unifiedPickerSpeedMultiplier(*m_state, *m_speeds) : 1.0;
}

double VoicePreviewBrowserModel::speedMinimum() const
{
    return unifiedPickerSpeedRange().first;
}

double VoicePreviewBrowserModel::speedMaximum() const
{
    return unifiedPickerSpeedRange().second;
}

bool VoicePreviewBrowserModel::speedLocked() const
{
    return m_state && isUnifiedPickerSpeedLocked(*m_state);
}

QString VoicePreviewBrowserModel::speedHelp() const
{
    return m_state ? unifiedPickerSpeedHelpText(*m_state) : QString();
}

QString VoicePreviewBrowserModel::speedResetHelp() const
{
    // While the speed is locked, the reset control explains the lock instead of offering the
    // reset.
    return speedLocked() ? speedHelp() : QStringLiteral("Reset to 1.00x");
}

QString VoicePreviewBrowserModel::speedResetAccessibilityLabel() const
{
    if (!m_state)
        return {};
    return QStringLiteral("Reset ") + backendDisplayName(*m_state, unifiedVoicePickerBackendID(*m_state)) +
           QStringLiteral(" speed to 1.00x");
}

QString VoicePreviewBrowserModel::searchText() const
{
    return m_state ? m_state->voices().voicePreviewBrowser()->searchText() : QString();
}

void VoicePreviewBrowserModel::setSearchText(const QString& text)
{
    if (m_state)
        m_state->voices().voicePreviewBrowser()->setSearchText(text);
}

QString VoicePreviewBrowserModel::ratingFilterTitle() const
{
    return m_state ? voicePreviewRatingFilterTitle(m_state->voices().voicePreviewBrowser()->ratingFilter())
                   : QString();
}

// Lists the filters in the order of the shared array, because the view hands a line's position
// back to chooseRatingFilter as the index.
QVariantList VoicePreviewBrowserModel::ratingFilters() const
{
    QVariantList filters;
    if (!m_state)
        return filters;
    const VoicePreviewRatingFilter current = m_state->voices().voicePreviewBrowser()->ratingFilter();
    for (const VoicePreviewRatingFilter filter : allVoicePreviewRatingFilters)
        filters.append(choice(voicePreviewRatingFilterTitle(filter), filter == current));
    return filters;
}

bool VoicePreviewBrowserModel::hasLanguageFilter() const
{
    // With fewer than two languages there is nothing to choose between, so the filter is not
    // offered.
    return m_state && voiceLanguageOptions(*m_state, unifiedVoicePickerBackendID(*m_state)).size() >= 2;
}

QString VoicePreviewBrowserModel::languageSummary() const
{
    return m_state ? voiceLanguageFilterTitle(*m_state) : QString();
}

QVariantList VoicePreviewBrowserModel::languageQuickChoices() const
{
    QVariantList choices;
    if (!m_state)
        return choices;
    const LanguageCodeSet& selection = m_state->voices().voicePreviewBrowser()->languageSelection();
    // Collects every language code the browsed engine offers, as the measure for "All languages".
    // Whole sets are compared: with en and fr on offer, a selection of en ticks "English only", en
    // and fr together tick "All languages", and fr alone ticks neither.
    LanguageCodeSet base;
    for (const VoiceLanguage& language :
         voiceLanguageOptions(*m_state, unifiedVoicePickerBackendID(*m_state)))
        base.insert(language.code);
    // Offered only when the engine has English voices. The codes "englishOnly" and "all" mark the
    // two quick choices and are not language codes, so they do not belong in toggleLanguage.
    if (base.contains(QStringLiteral("en")))
        choices.append(choice(QStringLiteral("English only"),
                              selection == LanguageCodeSet{QStringLiteral("en")},
                              QStringLiteral("englishOnly")));
    choices.append(choice(QStringLiteral("All languages"), selection == base, QStringLiteral("all")));
    return choices;
}

QVariantList VoicePreviewBrowserModel::languageOptions() const
{
    QVariantList options;
    if (!m_state)
        return options;
    const LanguageCodeSet& selection = m_state->voices().voicePreviewBrowser()->languageSelection();
    for (const VoiceLanguage& option : unifiedVoicePickerLanguageOptions(*m_state))
        options.append(choice(option.displayName, selection.contains(option.code), option.code));
    return options;
}

QString VoicePreviewBrowserModel::emptyTitle() const
{
    return m_state ? pocketVoiceEmptyState(*m_state, unifiedVoicePickerBackendID(*m_state)) : QString();
}

QString VoicePreviewBrowserModel::emptyDescription() const
{
    if (!m_state)
        return {};
    // The availability message replaces the general hint only for this engine and only while it
    // has no custom voices; once there are some, an empty list is put down to the filters.
    if (unifiedVoicePickerBackendID(*m_state) == EngineIdentifier::pocketTTS &&
        m_state->voices().pocketCustomVoices().isEmpty())
        return pocketVoiceAvailabilityMessage(*m_state);
    return QStringLiteral("Try a different search, rating, or language filter.");
}

// The lines follow the shared rating array, and setRating takes a position in that same order.
QStringList VoicePreviewBrowserModel::ratingChoices() const
{
    QStringList lines;
    for (const VoiceFavoriteRating rating : allVoiceFavoriteRatings)
        lines.append(voiceRatingMenuLine(rating));
    return lines;
}

QStringList VoicePreviewBrowserModel::ratingExplanations() const
{
    return voiceRatingMenuExplanations();
}

// Only asks to be closed; the callback's owner closes the window and updates the state.
void VoicePreviewBrowserModel::close()
{
    if (m_dismiss)
        m_dismiss();
}

void VoicePreviewBrowserModel::browseEngine(const QString& backendID)
{
    if (m_state)
        browseUnifiedPickerBackend(*m_state, backendID);
}

void VoicePreviewBrowserModel::chooseRatingFilter(int index)
{
    // The index comes from the view, so it is checked before the array is read; a value outside
    // the list changes nothing.
    if (!m_state || index < 0 || index >= int(std::size(allVoicePreviewRatingFilters)))
        return;
    m_state->voices().voicePreviewBrowser()->setRatingFilter(allVoicePreviewRatingFilters[index]);
}

void VoicePreviewBrowserModel::toggleLanguage(const QString& code)
{
    if (m_state)
        toggleVoiceLanguage(*m_state, code);
}

void VoicePreviewBrowserModel::selectEnglishOnly()
{
    if (m_state)
        selectEnglishVoiceLanguageOnly(*m_state);
}

void VoicePreviewBrowserModel::selectAllLanguages()
{
    if (m_state)
        selectAllVoiceLanguages(*m_state);
}

double VoicePreviewBrowserModel::applySpeed(double speed)
{
    if (m_state)
        setUnifiedPickerSpeedMultiplier(*m_state, *m_speeds, speed);
    // Returns the speed read back from the state rather than the argument, so the control shows
    // the value in force even if the requested one was not taken as given.
    return this->speed();
}

double VoicePreviewBrowserModel::resetSpeed()
{
    return applySpeed(1.0);
}

QString VoicePreviewBrowserModel::formattedSpeed(double speed) const
{
    return twoDecimalSpeedText(speed) + u'x';
}

// The pointer leads into the stored rows and holds only until refresh replaces them; it is null
// for an unknown ID, for instance one the view kept from before a refresh. Use it at once or copy
// what is needed.
const VoicePreviewBrowserRow* VoicePreviewBrowserModel::row(const QString& rowID) const
{
    const VoicePreviewRowEntry* entry = m_rows.entry(rowID);
    return entry ? &entry->row : nullptr;
}

void VoicePreviewBrowserModel::preview(const QString& rowID)
{
    // Differs from regenerate only in the flag passed to the request. The work is spawned on the
    // state's tasks, so the model keeps no handle to it.
    if (const auto* r = row(rowID); r && m_state)
        m_state->tasks().spawn(m_previews->request(r->voice, false));
}

void VoicePreviewBrowserModel::regenerate(const QString& rowID)
{
    if (const auto* r = row(rowID); r && m_state)
        m_state->tasks().spawn(m_previews->request(r->voice, true));
}

bool VoicePreviewBrowserModel::select(const QString& rowID)
{
    const auto* r = row(rowID);
    if (!r || !m_state)
        return false;
    // Copied because changing the selection changes the state, and a refresh would replace the row
    // that r points into.
    const BackendVoiceOption voice = r->voice;
    // A refused selection leaves the picker open and returns false.
    if (!selectUnifiedPickerVoice(*m_state, voice))
        return false;
    // Runs after the selection is made, and no member is used afterwards, since closing the picker
    // may end this model's life.
    if (m_dismiss)
        m_dismiss();
    return true;
}

void VoicePreviewBrowserModel::setRating(const QString& rowID, int ratingIndex)
{
    const auto* r = row(rowID);
    // Both the row and the index come from the view; a stale row ID or an index outside the
    // ratings is ignored.
    if (!r || !m_state || ratingIndex < 0 || ratingIndex >= int(std::size(allVoiceFavoriteRatings)))
        return;
    setVoiceRating(*m_state, allVoiceFavoriteRatings[ratingIndex], r->voice.id);
}

QString VoicePreviewBrowserModel::updateSpokenName(const QString& rowID, const QString& name)
{
    const auto* r = row(rowID);
    if (!r || !m_state)
        return {};
    const BackendVoiceOption voice = r->voice;
    // Spaces around the name are removed before saving. Whatever text the save returns is passed
    // on, and no text becomes an empty string, the same answer as for a missing row.
    return saveVoicePreviewSpokenName(*m_state, name.trimmed(), voice).value_or(QString());
}

void VoicePreviewBrowserModel::resetSpokenName(const QString& rowID)
{
    const auto* r = row(rowID);
    if (!r || !m_state)
        return;
    const BackendVoiceOption voice = r->voice;
    resetVoicePreviewSpokenName(*m_state, voice);
}

// Built from the stored row alone, so it still answers after the state is gone. Absent optional
// texts become empty strings, and hasGenerationRecord tells the view whether there is a record to
// show.
QVariantMap VoicePreviewBrowserModel::details(const QString& rowID) const
{
    const auto* r = row(rowID);
    if (!r)
        return {};
    const VoicePreviewDetails d = VoicePreviewDetails::make(*r);
    return {{QStringLiteral("currentName"), d.currentName},
            {QStringLiteral("originalName"), d.originalName},
            {QStringLiteral("previewText"), d.previewText},
            {QStringLiteral("cacheText"), d.cacheText},
            {QStringLiteral("hasGenerationRecord"), d.hasGenerationRecord},
            {QStringLiteral("generated"), d.generated.value_or(QString())},
            {QStringLiteral("settingsBadge"), d.settingsBadge.value_or(QString())},
            {QStringLiteral("generatedWith"), d.generatedWith}};
}

void VoicePreviewBrowserModel::copyDetails(const QString& rowID) const
{
    const auto* r = row(rowID);
    if (!r)
        return;
    // Copies the text made from the same details the view shows, and does nothing when the
    // application has no clipboard.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(VoicePreviewDetails::make(*r).copiedText(), QClipboard::Clipboard);
}

} // namespace vz

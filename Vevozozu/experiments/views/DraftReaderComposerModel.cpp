/*
 * Answers the composer view from the application state and the Draft Reader actions, and turns its
 * clicks and edits into calls on them. Apart from the two dialogs nothing shown is held here: a
 * change in an observed group sends the one changed signal, and the view reads its properties
 * again. Moves to another draft pass through requestNavigation, which goes at once or parks the
 * target until the user saves, discards or cancels.
 */
#include "Vevozozu/experiments/views/DraftReaderComposerModel.h"

#include "Vevozozu/app-state/groups/DraftReader.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/experiments/views/detail/ObservedGroups.h"
#include "Vevozozu/read-policies/PocketVoiceAvailability.h"

#include <QVariantMap>

namespace vz {

namespace {

// The identifier a benchmark run is known by; the two presets without one show their title.
QString presetTooltip(const ReadNowBenchmarkDraftPreset& preset)
{
    switch (preset.value()) {
    case ReadNowBenchmarkDraftPreset::startupShort:
        return QStringLiteral("startup_short");
    case ReadNowBenchmarkDraftPreset::continuityMedium:
        return QStringLiteral("continuity_medium");
    case ReadNowBenchmarkDraftPreset::continuityLong:
        return QStringLiteral("continuity_long");
    case ReadNowBenchmarkDraftPreset::extraLong:
        return QStringLiteral("extra_long");
    default:
        return preset.draftTitle();
    }
}

} // namespace

DraftReaderComposerModel::DraftReaderComposerModel(AppState& state,
                                                   std::shared_ptr<DraftReaderActions> actions,
                                                   QObject* parent)
    : QObject(parent), m_state(&state), m_actions(std::move(actions))
{
    // The slot is named by a string, so the compiler will not catch a rename. A getter that starts
    // reading another group of the state needs that group added here, or the view goes stale.
    observeEveryProperty(this, "sourceChanged()",
                         {&state.draftReader(), &state.playback(), &state.engines(), &state.voices()});
}

QVariantList DraftReaderComposerModel::presets() const
{
    QVariantList rows;
    for (const ReadNowBenchmarkDraftPreset& preset : ReadNowBenchmarkDraftPreset::allCases()) {
        // selectPreset refuses the same case, so the two checks must stay in step.
        if (preset.value() == ReadNowBenchmarkDraftPreset::custom)
            continue;
        rows.append(
            QVariantMap{{QStringLiteral("id"), preset.id()},
                        {QStringLiteral("title"), preset.draftTitle()},
                        {QStringLiteral("tooltip"), presetTooltip(preset)},
                        {QStringLiteral("selected"), m_actions->isCurrentDraftReaderTarget({preset})}});
    }
    return rows;
}

QVariantList DraftReaderComposerModel::drafts() const
{
    QVariantList rows;
    // A matching id is not enough to mark a row: while a preset, new or imported text is showing,
    // no saved draft is selected.
    const bool showsSaved = draft().draftReaderSource() == DraftReaderSource::saved;
    for (const DraftReaderDraft& saved : draft().draftReaderDrafts()) {
        // The standardized path is the row's id. selectDraft and the comparison with the selected
        // draft's id rely on this same form.
        const QString id = DraftReaderActions::standardizedPath(saved.url);
        rows.append(QVariantMap{
            {QStringLiteral("id"), id},
            {QStringLiteral("title"), saved.title},
            {QStringLiteral("selected"), showsSaved && draft().selectedDraftReaderDraftID() == id}});
    }
    return rows;
}

QString DraftReaderComposerModel::titleText() const
{
    return draft().draftReaderTitleDraft();
}

QString DraftReaderComposerModel::text() const
{
    return draft().draftText();
}

QString DraftReaderComposerModel::stateLabel() const
{
    // The order decides the label. Imported text keeps its own label even when there are unsaved
    // changes, and an edited preset reads "Unsaved changes", not "Built-in preset".
    if (draft().draftReaderSource() == DraftReaderSource::imported)
        return QStringLiteral("Unsaved imported text");
    if (m_actions->draftReaderHasUnsavedChanges())
        return QStringLiteral("Unsaved changes");
    switch (draft().draftReaderSource()) {
    case DraftReaderSource::preset:
        return QStringLiteral("Built-in preset");
    case DraftReaderSource::saved:
        return QStringLiteral("Saved draft");
    default:
        return QStringLiteral("New draft");
    }
}

QString DraftReaderComposerModel::status() const
{
    return draft().draftReaderStatus();
}

// Text of nothing but white space counts as empty. The same test guards readAloud and
// runQueueTest.
bool DraftReaderComposerModel::canRead() const
{
    return !draft().draftText().trimmed().isEmpty() && !m_state->playback().isSynthesizing() &&
           !m_state->engines().isInstallingBackend() && !isPocketSelectedWithoutVoices(*m_state);
}

bool DraftReaderComposerModel::canSave() const
{
    if (!m_actions->canSaveDraftReaderDraft())
        return false;
    // A preset or imported text can be saved untouched, as it is not a saved draft yet; a new or
    // saved draft needs unsaved changes first.
    const DraftReaderSource source = draft().draftReaderSource();
    if (source == DraftReaderSource::preset || source == DraftReaderSource::imported)
        return true;
    return m_actions->draftReaderHasUnsavedChanges();
}

bool DraftReaderComposerModel::canSaveAs() const
{
    return m_actions->canSaveDraftReaderDraft();
}

bool DraftReaderComposerModel::canDelete() const
{
    return m_actions->hasSelectedSavedDraftReaderDraft();
}

bool DraftReaderComposerModel::showsQueueTest() const
{
    return m_actions->isCurrentDraftReaderTarget({ReadNowBenchmarkDraftPreset::largeQueue});
}

void DraftReaderComposerModel::shown()
{
    m_actions->refreshDraftReaderDrafts(draft().selectedDraftReaderDraftID());
}

// Goes straight on when nothing would be lost or the target is already showing, passing
// `undecided` since the user was not asked. Otherwise the target is parked, which makes
// isConfirmingReplacement true; a second request replaces the parked one.
void DraftReaderComposerModel::requestNavigation(const DraftReaderNavigationTarget& target)
{
    if (m_actions->isCurrentDraftReaderTarget(target) || !m_actions->draftReaderHasUnsavedChanges()) {
        m_actions->navigateDraftReader(target, DraftReaderUnsavedChangesChoice::undecided);
        return;
    }
    m_pending = target;
    emit changed();
}

void DraftReaderComposerModel::resolvePending(DraftReaderUnsavedChangesChoice choice)
{
    if (!m_pending)
        return;
    // The parked target is taken out before the move, so a changed signal sent during it already
    // finds the question closed, and a second answer does nothing.
    const DraftReaderNavigationTarget target = *std::exchange(m_pending, std::nullopt);
    m_actions->navigateDraftReader(target, choice);
    emit changed();
}

void DraftReaderComposerModel::newDraft()
{
    requestNavigation({DraftReaderNavigationTarget::New{}});
}

void DraftReaderComposerModel::selectPreset(const QString& presetID)
{
    // An id that names no preset is ignored.
    if (const auto preset = ReadNowBenchmarkDraftPreset::fromRawValue(presetID);
        preset && preset->value() != ReadNowBenchmarkDraftPreset::custom)
        requestNavigation({*preset});
}

void DraftReaderComposerModel::selectDraft(const QString& draftID)
{
    // The id is looked up in the present list, so one that is no longer there does nothing.
    for (const DraftReaderDraft& saved : draft().draftReaderDrafts())
        if (DraftReaderActions::standardizedPath(saved.url) == draftID) {
            requestNavigation({saved});
            return;
        }
}

void DraftReaderComposerModel::editTitle(const QString& title)
{
    m_state->draftReader().setDraftReaderTitleDraft(title);
    // An edit clears the status line, so the message of an earlier action does not stand beside
    // changed text.
    m_state->draftReader().setDraftReaderStatus(QString());
}

void DraftReaderComposerModel::editText(const QString& text)
{
    m_state->draftReader().setDraftText(text);
    m_state->draftReader().setDraftReaderStatus(QString());
}

void DraftReaderComposerModel::readAloud()
{
    // Tested again because the view can call this whatever its button shows. A refused call leaves
    // readTask as it was.
    if (canRead())
        readTask = spawn(m_state->executor(), m_actions->readDraftReaderText());
}

void DraftReaderComposerModel::runQueueTest()
{
    if (canRead())
        readTask = spawn(m_state->executor(), m_actions->runDraftReaderQueueTest());
}

void DraftReaderComposerModel::save()
{
    m_actions->saveDraftReaderDraft();
}

void DraftReaderComposerModel::saveAs()
{
    // The title as now edited names the new draft, whether or not it was saved before.
    m_actions->saveDraftReaderDraftAs(draft().draftReaderTitleDraft());
}

void DraftReaderComposerModel::refreshDrafts()
{
    // Cleared before the refresh, so that a status set by the refresh is not wiped.
    m_state->draftReader().setDraftReaderStatus(QString());
    m_actions->refreshDraftReaderDrafts(draft().selectedDraftReaderDraftID());
}

void DraftReaderComposerModel::showInFiles()
{
    m_actions->openDraftReaderFolder();
}

// Only raises the question; the draft is deleted in confirmDelete.
void DraftReaderComposerModel::requestDelete()
{
    if (!canDelete())
        return;
    m_isConfirmingDraftDelete = true;
    emit changed();
}

void DraftReaderComposerModel::confirmDelete()
{
    // Lowered before the deletion, so a changed signal sent during it does not show the dialog
    // again.
    m_isConfirmingDraftDelete = false;
    m_actions->deleteSelectedDraftReaderDraft();
    emit changed();
}

void DraftReaderComposerModel::cancelDelete()
{
    m_isConfirmingDraftDelete = false;
    emit changed();
}

void DraftReaderComposerModel::saveAndSwitch()
{
    resolvePending(DraftReaderUnsavedChangesChoice::save);
}

void DraftReaderComposerModel::discardAndSwitch()
{
    resolvePending(DraftReaderUnsavedChangesChoice::discard);
}

// Drops both open questions. The edited title and text live in the application state and are not
// touched.
void DraftReaderComposerModel::resetViewState()
{
    m_pending.reset();
    m_isConfirmingDraftDelete = false;
    emit changed();
}

// Forgets the target without moving, so the current draft and its unsaved edits stay.
void DraftReaderComposerModel::cancelSwitch()
{
    m_pending.reset();
    emit changed();
}

} // namespace vz

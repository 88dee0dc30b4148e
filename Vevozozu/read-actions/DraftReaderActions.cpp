/*
 * Moves text between the store, the editor fields kept in AppState's DraftReader group, and the
 * read start. An editor state is a source, a selected path, a title, a text and a baseline of
 * title and text; m_preset adds which preset it is and means something only while the source is
 * preset. Loading, saving and resetting rewrite these fields as a set, and unsaved changes are
 * later found by comparing the editor with the baseline. File work runs synchronously and reports
 * failure through the status text. The two reading methods are coroutines, so they hold the object
 * and check the state again after waiting.
 */
#include "Vevozozu/read-actions/DraftReaderActions.h"

#include "Vevozozu/app-state/groups/DraftReader.h"

#include <QDir>

namespace vz {

namespace {

// Used as the tail of a status message, as in "Could not save draft: " followed by this sentence,
// and alone as the failure text when a draft is loaded.
const QString noStore = QStringLiteral("The Draft Reader folder is not available.");

QString trimmedTitle(const QString& title)
{
    return title.trimmed();
}

} // namespace

DraftReaderActions::DraftReaderActions(AppState& state, Dependencies dependencies)
    : m_state(&state), d(std::move(dependencies)), m_timing(state)
{
}

// The path is cleaned as text only: "/a/b/../c.txt" becomes "/a/c.txt", but symbolic links are not
// followed. Selection and lookup compare these strings, so both sides of a comparison must come
// through here.
QString DraftReaderActions::standardizedPath(const QUrl& url)
{
    return QDir::cleanPath(url.toLocalFile());
}

DraftReaderDraftStoring* DraftReaderActions::store() const
{
    return d.store.get();
}

// Replaces the list from the store and, when a path is given, checks that this draft is still in
// it. Without a path the selection is left alone. When the store is absent or fails, the old list
// stays and only the status changes.
void DraftReaderActions::refreshDraftReaderDrafts(const std::optional<QString>& selecting)
{
    DraftReader& draft = m_state->draftReader();
    if (!store()) {
        draft.setDraftReaderStatus(QStringLiteral("Could not refresh Draft Reader drafts: ") + noStore);
        return;
    }
    auto drafts = store()->drafts();
    if (!drafts) {
        draft.setDraftReaderStatus(QStringLiteral("Could not refresh Draft Reader drafts: ") +
                                   drafts.error().description);
        return;
    }
    draft.setDraftReaderDrafts(*drafts);
    if (!selecting)
        return;
    for (const DraftReaderDraft& listed : *drafts)
        if (standardizedPath(listed.url) == *selecting)
            return;
    // The selected file is gone, so the editor is detached from it and becomes a new draft. Text
    // and title are kept; the empty baseline makes any remaining text count as unsaved, so
    // navigation asks before dropping it.
    draft.setSelectedDraftReaderDraftID(std::nullopt);
    draft.setDraftReaderSource(DraftReaderSource::new_);
    m_preset.reset();
    draft.setDraftReaderBaselineText(QString());
    draft.setDraftReaderBaselineTitle(DraftReader::untitled);
    draft.setDraftReaderStatus(
        QStringLiteral("The saved draft is no longer in the folder. Your editor text is still here."));
}

// Looks the selected path up in the list held by the state, not on disk, so the answer is as fresh
// as the last refresh. Empty when nothing is selected or the path is not listed. The result is a
// copy and stays valid after the list is replaced.
std::optional<DraftReaderDraft> DraftReaderActions::selectedDraftReaderDraft() const
{
    const DraftReader& draft = m_state->draftReader();
    const auto selected = draft.selectedDraftReaderDraftID();
    if (!selected)
        return std::nullopt;
    for (const DraftReaderDraft& listed : draft.draftReaderDrafts())
        if (standardizedPath(listed.url) == *selected)
            return listed;
    return std::nullopt;
}

bool DraftReaderActions::draftReaderHasUnsavedChanges() const
{
    const DraftReader& draft = m_state->draftReader();
    // Imported text has no saved file behind it, so it counts as unsaved even when nobody has
    // edited it.
    if (draft.draftReaderSource() == DraftReaderSource::imported)
        return true;
    // Compares contents, not edit history: typing a word and removing it again leaves the draft
    // clean. A changed title alone is enough to make it unsaved.
    return draft.draftText() != draft.draftReaderBaselineText() ||
           draft.draftReaderTitleDraft() != draft.draftReaderBaselineTitle();
}

bool DraftReaderActions::canSaveDraftReaderDraft() const
{
    // A title of spaces only counts as empty.
    return !trimmedTitle(m_state->draftReader().draftReaderTitleDraft()).isEmpty();
}

// A target for a new draft is never current, so choosing New goes through the unsaved check and
// the reset even when the editor already shows a new draft.
bool DraftReaderActions::isCurrentDraftReaderTarget(const DraftReaderNavigationTarget& target) const
{
    const DraftReader& draft = m_state->draftReader();
    // The source is tested along with m_preset because it lives in the shared state and can change
    // without m_preset being reset.
    if (const auto* preset = std::get_if<ReadNowBenchmarkDraftPreset>(&target.target))
        return draft.draftReaderSource() == DraftReaderSource::preset && m_preset == *preset;
    if (const auto* saved = std::get_if<DraftReaderDraft>(&target.target))
        return draft.draftReaderSource() == DraftReaderSource::saved &&
               draft.selectedDraftReaderDraftID() == standardizedPath(saved->url);
    return false;
}

// Resets source, selection, title and baseline. With keepsText the editor text survives and,
// unless empty, differs from the empty baseline, so it becomes unsaved; deleting a draft relies on
// this.
void DraftReaderActions::showNewDraft(bool keepsText)
{
    DraftReader& draft = m_state->draftReader();
    draft.setSelectedDraftReaderDraftID(std::nullopt);
    draft.setDraftReaderTitleDraft(DraftReader::untitled);
    if (!keepsText)
        draft.setDraftText(QString());
    draft.setDraftReaderSource(DraftReaderSource::new_);
    m_preset.reset();
    draft.setDraftReaderBaselineText(QString());
    draft.setDraftReaderBaselineTitle(DraftReader::untitled);
}

// Returns false when the move did not happen: the choice is still undecided, the save failed, or
// the saved draft could not be loaded. The caller can then ask the user and call again with a
// choice.
bool DraftReaderActions::navigateDraftReader(const DraftReaderNavigationTarget& target,
                                             DraftReaderUnsavedChangesChoice unsavedChanges)
{
    // Selecting what is already open does nothing, so edits to it are neither questioned nor
    // overwritten by a reload.
    if (isCurrentDraftReaderTarget(target))
        return true;
    if (draftReaderHasUnsavedChanges()) {
        if (unsavedChanges == DraftReaderUnsavedChangesChoice::undecided)
            return false;
        // A failed save stops the move, because going on would replace the only copy of the text.
        // Discard passes both tests and continues.
        if (unsavedChanges == DraftReaderUnsavedChangesChoice::save && !saveDraftReaderDraft())
            return false;
    }
    if (const auto* preset = std::get_if<ReadNowBenchmarkDraftPreset>(&target.target)) {
        loadDraftReaderPreset(*preset);
        return true;
    }
    if (const auto* saved = std::get_if<DraftReaderDraft>(&target.target))
        return loadDraftReaderDraft(*saved);
    showNewDraft(false);
    m_state->draftReader().setDraftReaderStatus(QString());
    return true;
}

void DraftReaderActions::loadDraftReaderPreset(ReadNowBenchmarkDraftPreset preset)
{
    // The text is fetched before any field changes, so a preset without text leaves the editor as
    // it was.
    const auto text = preset.draftText();
    if (!text)
        return;
    DraftReader& draft = m_state->draftReader();
    draft.setSelectedDraftReaderDraftID(std::nullopt);
    draft.setDraftReaderTitleDraft(preset.draftTitle());
    draft.setDraftText(*text);
    // Before the source changes, so an observer of the source sees its preset.
    m_preset = preset;
    draft.setDraftReaderSource(DraftReaderSource::preset);
    draft.setDraftReaderBaselineText(*text);
    draft.setDraftReaderBaselineTitle(preset.draftTitle());
    draft.setDraftReaderStatus(QString());
}

// Validates the address, then reads the text, and touches the editor only when both succeeded. On
// failure the text, title and baseline of the open draft are not overwritten by the draft that
// failed.
bool DraftReaderActions::loadDraftReaderDraft(const DraftReaderDraft& saved)
{
    DraftReader& draft = m_state->draftReader();
    std::optional<QString> failure;
    // Starts as a failure and is dereferenced only past the failure check below, where the text
    // read has replaced it.
    Result<QString, QString> text = fail(noStore);
    if (!store()) {
        failure = noStore;
    } else if (auto valid = store()->validatedDraftURL(saved.url); !valid) {
        failure = valid.error().description;
    } else {
        auto read = store()->draftText(saved.url);
        if (read)
            text = std::move(read).value();
        else
            failure = read.error().description;
    }
    if (failure) {
        draft.setDraftReaderStatus(QStringLiteral("Could not load ") + saved.title + QStringLiteral(": ") +
                                   *failure);
        // A failed load suggests the list is stale, so it is read again. This follows the status,
        // so a message from the refresh, such as the open draft having vanished, replaces the load
        // error.
        refreshDraftReaderDrafts(draft.selectedDraftReaderDraftID());
        return false;
    }
    const QString path = standardizedPath(saved.url);
    draft.setDraftText(*text);
    draft.setSelectedDraftReaderDraftID(path);
    draft.setDraftReaderTitleDraft(saved.title);
    m_preset.reset();
    draft.setDraftReaderSource(DraftReaderSource::saved);
    draft.setDraftReaderBaselineText(*text);
    draft.setDraftReaderBaselineTitle(saved.title);
    draft.setDraftReaderStatus(QString());
    return true;
}

void DraftReaderActions::adoptWrittenDraft(const DraftReaderDraft& written)
{
    DraftReader& draft = m_state->draftReader();
    const QString path = standardizedPath(written.url);
    draft.setSelectedDraftReaderDraftID(path);
    m_preset.reset();
    draft.setDraftReaderSource(DraftReaderSource::saved);
    refreshDraftReaderDrafts(path);
    draft.setDraftReaderTitleDraft(written.title);
    draft.setDraftReaderBaselineText(draft.draftText());
    draft.setDraftReaderBaselineTitle(written.title);
    // Set after the refresh, which can write a status of its own.
    draft.setDraftReaderStatus(QStringLiteral("Saved ") + written.title + u'.');
}

// Overwrites the selected file when the source is saved; a new, preset or imported text is written
// as a new draft. Whichever it was, success leaves the editor on a saved draft with a matching
// baseline.
bool DraftReaderActions::saveDraftReaderDraft()
{
    DraftReader& draft = m_state->draftReader();
    if (!canSaveDraftReaderDraft()) {
        draft.setDraftReaderStatus(QStringLiteral("Enter a title before saving the draft."));
        return false;
    }
    if (!store()) {
        draft.setDraftReaderStatus(QStringLiteral("Could not save draft: ") + noStore);
        return false;
    }
    std::optional<DraftReaderDraftStoring::Outcome<DraftReaderDraft>> written;
    if (draft.draftReaderSource() == DraftReaderSource::saved) {
        // The file to overwrite comes from the list. If it is no longer there, the save is refused
        // instead of quietly creating another file.
        const auto selected = selectedDraftReaderDraft();
        if (!selected) {
            draft.setDraftReaderStatus(
                QStringLiteral("The saved draft is no longer available. Use Save As to keep this text."));
            return false;
        }
        written = store()->save(draft.draftText(), draft.draftReaderTitleDraft(), selected->url);
    } else {
        written = store()->save(draft.draftText(), draft.draftReaderTitleDraft());
    }
    // The first dereference opens the optional, which both branches above have filled; the
    // negation then tests whether the store succeeded.
    if (!*written) {
        draft.setDraftReaderStatus(QStringLiteral("Could not save draft: ") + written->error().description);
        return false;
    }
    // The written draft's title is its file name, which can differ from the title field.
    const DraftReaderDraft result = **written;
    const QString path = standardizedPath(result.url);
    draft.setSelectedDraftReaderDraftID(path);
    m_preset.reset();
    draft.setDraftReaderSource(DraftReaderSource::saved);
    draft.setDraftReaderTitleDraft(result.title);
    draft.setDraftReaderBaselineText(draft.draftText());
    draft.setDraftReaderBaselineTitle(result.title);
    refreshDraftReaderDrafts(path);
    draft.setDraftReaderStatus(QStringLiteral("Saved ") + result.title + u'.');
    return true;
}

// Writes a new draft without passing the current file's address, even when a saved draft is open,
// and then moves the editor to the result.
bool DraftReaderActions::saveDraftReaderDraftAs(const QString& title)
{
    DraftReader& draft = m_state->draftReader();
    if (!store()) {
        draft.setDraftReaderStatus(QStringLiteral("Could not save draft: ") + noStore);
        return false;
    }
    auto written = store()->save(draft.draftText(), title);
    if (!written) {
        draft.setDraftReaderStatus(QStringLiteral("Could not save draft: ") + written.error().description);
        return false;
    }
    adoptWrittenDraft(*written);
    return true;
}

void DraftReaderActions::deleteSelectedDraftReaderDraft()
{
    DraftReader& draft = m_state->draftReader();
    const auto selected = selectedDraftReaderDraft();
    if (!selected || !store()) {
        draft.setDraftReaderStatus(QStringLiteral("Choose a saved draft before deleting it."));
        return;
    }
    if (auto deleted = store()->deleteDraft(selected->url); !deleted) {
        draft.setDraftReaderStatus(QStringLiteral("Could not delete ") + selected->title +
                                   QStringLiteral(": ") + deleted.error().description);
        return;
    }
    // Runs only after the store confirmed the deletion. The text stays in the editor, now as an
    // unsaved new draft.
    showNewDraft(true);
    if (auto drafts = store()->drafts())
        draft.setDraftReaderDrafts(*drafts);
    draft.setDraftReaderStatus(QStringLiteral("Deleted ") + selected->title +
                               QStringLiteral(". Current editor text is still unsaved."));
}

void DraftReaderActions::openDraftReaderFolder()
{
    DraftReader& draft = m_state->draftReader();
    // Refreshed first, so the result of opening the folder is the status that remains.
    refreshDraftReaderDrafts(draft.selectedDraftReaderDraftID());
    const QUrl folder = store() ? store()->draftsDirectoryURL() : QUrl();
    if (store() && d.openFolder && d.openFolder(folder))
        draft.setDraftReaderStatus(QStringLiteral("Opened Draft Reader folder."));
    else
        draft.setDraftReaderStatus(QStringLiteral("Could not open Draft Reader folder at ") +
                                   folder.toLocalFile() + u'.');
}

Task<void> DraftReaderActions::readDraftReaderText()
{
    // Keeps this object alive until the coroutine ends, even if its owner lets go during the wait.
    const auto self = shared_from_this();
    m_timing.beginReadActionTiming();
    const DraftReader& draft = m_state->draftReader();
    const QString trimmed = trimmedTitle(draft.draftReaderTitleDraft());
    // The default title is passed as no title, so a read is not named after the placeholder.
    std::optional<QString> title;
    if (!trimmed.isEmpty() && trimmed != DraftReader::untitled)
        title = trimmed;
    // Copied before the wait, so later typing does not change what is read.
    const QString text = draft.draftText();
    const auto admission =
        co_await d.readStart->startReadNow(text, ContentSource::typedText, text, std::nullopt, title,
                                           ReadActionOrigin::currentWindow, std::nullopt);
    // The state may be gone after the wait, hence the check. While a user decision is pending the
    // stamp is kept, so the read can still be timed from the first request; otherwise a stamp that
    // no session took up is cleared.
    if (m_state && admission != ReadNowPlaybackAdmission::pendingUserDecision)
        m_timing.cancelPendingReadActionTiming();
}

Task<void> DraftReaderActions::runDraftReaderQueueTest()
{
    const auto self = shared_from_this();
    const DraftReader& draft = m_state->draftReader();
    // Does nothing unless the large queue preset is open. The text passed on is the editor's,
    // including any edits made to the preset.
    if (draft.draftReaderSource() != DraftReaderSource::preset ||
        m_preset != ReadNowBenchmarkDraftPreset(ReadNowBenchmarkDraftPreset::largeQueue))
        co_return;
    m_timing.beginReadActionTiming();
    co_await d.readStart->runQueueTest(draft.draftText());
    if (m_state)
        m_timing.cancelPendingReadActionTiming();
}

} // namespace vz

#pragma once
// What the Draft Reader's composer calls: the list of saved drafts, switching between presets, saved
// drafts and a new draft (asking first what to do with unsaved changes), save, save as, delete, the drafts
// folder, Read Aloud and the ten-read queue test. Main thread only; made with make_shared, since its tasks
// hold it.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/chunking/ReadNowBenchmarkDraftPreset.h"
#include "Vevozozu/read-actions/ReadActionTiming.h"
#include "Vevozozu/read-actions/ReadNowStarting.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <variant>

namespace vz {

enum class DraftReaderUnsavedChangesChoice { save, discard, undecided };

struct DraftReaderNavigationTarget {
    struct New {
        bool operator==(const New&) const = default;
    };
    std::variant<ReadNowBenchmarkDraftPreset, DraftReaderDraft, New> target;
    bool operator==(const DraftReaderNavigationTarget&) const = default;
};

class DraftReaderActions : public std::enable_shared_from_this<DraftReaderActions> {
public:
    // Opens a folder in the desktop's file browser; true when it opened.
    using FolderOpener = std::function<bool(const QUrl&)>;

    struct Dependencies {
        std::shared_ptr<ReadNowStarting> readStart;
        // None: no drafts folder, and every draft action says so.
        std::shared_ptr<DraftReaderDraftStoring> store;
        FolderOpener openFolder;
    };

    DraftReaderActions(AppState& state, Dependencies dependencies);

    void refreshDraftReaderDrafts(const std::optional<QString>& selecting);
    std::optional<DraftReaderDraft> selectedDraftReaderDraft() const;
    bool draftReaderHasUnsavedChanges() const;
    bool canSaveDraftReaderDraft() const;
    bool hasSelectedSavedDraftReaderDraft() const { return selectedDraftReaderDraft().has_value(); }
    bool isCurrentDraftReaderTarget(const DraftReaderNavigationTarget& target) const;

    bool navigateDraftReader(const DraftReaderNavigationTarget& target,
                             DraftReaderUnsavedChangesChoice unsavedChanges);
    void loadDraftReaderPreset(ReadNowBenchmarkDraftPreset preset);
    bool loadDraftReaderDraft(const DraftReaderDraft& draft);
    bool saveDraftReaderDraft();
    bool saveDraftReaderDraftAs(const QString& title);
    void deleteSelectedDraftReaderDraft();
    void openDraftReaderFolder();
    Task<void> readDraftReaderText();
    Task<void> runDraftReaderQueueTest();

    // A draft's key: its file path with "." and ".." resolved.
    static QString standardizedPath(const QUrl& url);

private:
    DraftReaderDraftStoring* store() const;
    // Shows the written draft as the saved one in the editor.
    void adoptWrittenDraft(const DraftReaderDraft& written);
    void showNewDraft(bool keepsText);

    QPointer<AppState> m_state;
    Dependencies d;
    ReadActionTiming m_timing;
    // The preset in the editor while the source is preset; a saved source names its draft through the
    // selected draft's path.
    std::optional<ReadNowBenchmarkDraftPreset> m_preset;
};

} // namespace vz

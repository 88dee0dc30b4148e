// The Draft Reader's actions over a drafts folder of the test's own: switching with unsaved changes,
// saving presets and renamed drafts, deleting, a draft that vanished or cannot be loaded, the folder,
// Read Aloud's title and the queue test.

#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/DraftReader.h"
#include "Vevozozu/experiments/DraftReaderDraftStore.h"
#include "Vevozozu/read-actions/DraftReaderActions.h"
#include "Vevozozu/read-actions/tests/ReadActionsFakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vz;
using namespace vz::test;

namespace {

// Runs the Draft Reader's actions against a real draft store over a temporary folder, then checks
// the editor state, the files on disk and what the recording read start or the folder opener
// received. configure puts the store into the services, and drafts() hands that same store to the
// actions it builds on first use. Actions and tests share the editor through state(): a test sets
// fields on editor() as typing would, calls an action, and reads the outcome back from the same
// fields. Actions that return a task go through run, which drains the executor before the
// assertions look.
class DraftReaderActionsTest : public ReadActionsTest {
protected:
    // Needs folder to exist already, since the store is given its path here.
    void configure(AppStateEnvironment& env) override
    {
        env.services.draftReaderDraftStore =
            std::make_shared<DraftReaderDraftStore>(QUrl::fromLocalFile(folder.path()));
    }
    // Built on the first call and kept, so one test talks to one instance throughout. The opener
    // lambda reads opens each time it is called, which lets a test change the outcome after the
    // actions exist.
    DraftReaderActions& drafts()
    {
        if (!m_actions)
            m_actions = std::make_shared<DraftReaderActions>(
                state(), draftReaderDependencies(state(), readStart, [this](const QUrl& url) {
                    opened.append(url);
                    return opens;
                }));
        return *m_actions;
    }
    DraftReader& editor() { return state().draftReader(); }
    void run(Task<void> task)
    {
        auto handle = spawn(executor, std::move(task));
        executor.runUntilIdle();
    }
    // Sorted by name, so expected lists must follow that order: "Large Queue 2.txt" comes before
    // "Large Queue.txt" because a space sorts before a dot.
    QStringList files() const
    {
        return QDir(folder.path()).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    }
    // Puts a file in the folder without going through the store. A failed ASSERT leaves only this
    // helper, not the calling test. The file is closed when the helper returns, so the bytes are
    // on disk for the next step.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Builds only the URL and title and touches no file, so it can also name a draft that does not
    // exist.
    DraftReaderDraft draftNamed(const QString& title)
    {
        return {QUrl::fromLocalFile(QDir(folder.path()).filePath(title + QStringLiteral(".txt"))), title};
    }

    QTemporaryDir folder;
    std::shared_ptr<RecordingReadStart> readStart = std::make_shared<RecordingReadStart>();
    QList<QUrl> opened;
    bool opens = true;

private:
    std::shared_ptr<DraftReaderActions> m_actions;
};

using Choice = DraftReaderUnsavedChangesChoice;
const DraftReaderNavigationTarget newDraft{DraftReaderNavigationTarget::New{}};

TEST_F(DraftReaderActionsTest, SwitchingAwayFromUnsavedTextNeedsADecision)
{
    editor().setDraftText(QStringLiteral("typed"));
    EXPECT_TRUE(drafts().draftReaderHasUnsavedChanges());
    // An undecided switch is refused and must leave the typed text alone, so the same switch can
    // be asked for again with a decision.
    EXPECT_FALSE(drafts().navigateDraftReader(newDraft, Choice::undecided));
    EXPECT_EQ(editor().draftText(), QStringLiteral("typed"));
    EXPECT_TRUE(drafts().navigateDraftReader(newDraft, Choice::discard));
    EXPECT_EQ(editor().draftText(), QString());
    EXPECT_FALSE(drafts().draftReaderHasUnsavedChanges());

    editor().setDraftText(QStringLiteral("keep me"));
    editor().setDraftReaderTitleDraft(QStringLiteral("Kept"));
    const DraftReaderNavigationTarget preset{
        ReadNowBenchmarkDraftPreset(ReadNowBenchmarkDraftPreset::startupShort)};
    // The save has to come before the preset replaces the title. In the other order the file would
    // be named after the preset, "Small Benchmark.txt", instead of "Kept.txt".
    EXPECT_TRUE(drafts().navigateDraftReader(preset, Choice::save));
    EXPECT_EQ(files(), QStringList{QStringLiteral("Kept.txt")});
    EXPECT_EQ(editor().draftReaderTitleDraft(), QStringLiteral("Small Benchmark"));
    EXPECT_TRUE(drafts().isCurrentDraftReaderTarget(preset));
    EXPECT_FALSE(drafts().isCurrentDraftReaderTarget(newDraft));
}

TEST_F(DraftReaderActionsTest, SavingAPresetWritesANumberedFileWhenTheNameIsTaken)
{
    // The name is taken by a file the actions did not write, and the test asks for no refresh
    // before saving.
    write(QStringLiteral("Large Queue.txt"), "already here");
    drafts().loadDraftReaderPreset(ReadNowBenchmarkDraftPreset::largeQueue);
    ASSERT_TRUE(drafts().saveDraftReaderDraft());
    // The taken name gets the number 2 and the existing file stays. The editor then leaves the
    // preset for the new saved draft, so its title carries the number as well.
    EXPECT_EQ(files(), (QStringList{QStringLiteral("Large Queue 2.txt"), QStringLiteral("Large Queue.txt")}));
    EXPECT_EQ(editor().draftReaderSource(), DraftReaderSource::saved);
    EXPECT_EQ(editor().draftReaderTitleDraft(), QStringLiteral("Large Queue 2"));
    EXPECT_EQ(editor().draftReaderStatus(), QStringLiteral("Saved Large Queue 2."));
    EXPECT_TRUE(drafts().hasSelectedSavedDraftReaderDraft());
    EXPECT_FALSE(drafts().draftReaderHasUnsavedChanges());
}

TEST_F(DraftReaderActionsTest, RenamingASavedDraftMovesItsFile)
{
    editor().setDraftText(QStringLiteral("words"));
    ASSERT_TRUE(drafts().saveDraftReaderDraftAs(QStringLiteral("Old name")));
    editor().setDraftReaderTitleDraft(QStringLiteral("New name"));
    // The text is unchanged since the save; a different title alone counts as an unsaved change.
    EXPECT_TRUE(drafts().draftReaderHasUnsavedChanges());
    ASSERT_TRUE(drafts().saveDraftReaderDraft());
    // One file and one list entry show a move: a copy would have left "Old name.txt" behind.
    EXPECT_EQ(files(), QStringList{QStringLiteral("New name.txt")});
    EXPECT_EQ(editor().draftReaderStatus(), QStringLiteral("Saved New name."));
    EXPECT_EQ(editor().draftReaderDrafts().size(), 1);
}

TEST_F(DraftReaderActionsTest, SaveFailuresLeaveTheEditorAsItWas)
{
    // A title of nothing but whitespace counts as no title. Plain save reports the reason as it
    // stands, while Save As puts "Could not save draft: " before it.
    editor().setDraftReaderTitleDraft(QStringLiteral("  \n"));
    EXPECT_FALSE(drafts().saveDraftReaderDraft());
    EXPECT_EQ(editor().draftReaderStatus(), QStringLiteral("Enter a title before saving the draft."));
    EXPECT_FALSE(drafts().saveDraftReaderDraftAs(QStringLiteral(" ")));
    EXPECT_EQ(editor().draftReaderStatus(),
              QStringLiteral("Could not save draft: Enter a title before saving the draft."));

    editor().setDraftReaderTitleDraft(QStringLiteral("Gone"));
    ASSERT_TRUE(drafts().saveDraftReaderDraft());
    QFile::remove(QDir(folder.path()).filePath(QStringLiteral("Gone.txt")));
    // Refreshing with nothing to select and then setting the source by hand gives an editor that
    // claims a saved draft but has none behind it. Saving must refuse here and not create the file
    // again, hence the empty folder at the end.
    drafts().refreshDraftReaderDrafts(std::nullopt);
    editor().setDraftReaderSource(DraftReaderSource::saved);
    EXPECT_FALSE(drafts().saveDraftReaderDraft());
    EXPECT_EQ(editor().draftReaderStatus(),
              QStringLiteral("The saved draft is no longer available. Use Save As to keep this text."));
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(DraftReaderActionsTest, DeletingTheDraftKeepsTheTextAsUnsaved)
{
    // With no draft selected, deleting only sets a status.
    drafts().deleteSelectedDraftReaderDraft();
    EXPECT_EQ(editor().draftReaderStatus(), QStringLiteral("Choose a saved draft before deleting it."));

    editor().setDraftText(QStringLiteral("still here"));
    ASSERT_TRUE(drafts().saveDraftReaderDraftAs(QStringLiteral("Doomed")));
    drafts().deleteSelectedDraftReaderDraft();
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(editor().draftText(), QStringLiteral("still here"));
    // Deleting resets the title to "Untitled", unlike a draft that vanished from the folder, whose
    // title stays. The text survives in both cases and here counts as unsaved again.
    EXPECT_EQ(editor().draftReaderTitleDraft(), QStringLiteral("Untitled"));
    EXPECT_EQ(editor().draftReaderSource(), DraftReaderSource::new_);
    EXPECT_TRUE(drafts().draftReaderHasUnsavedChanges());
    EXPECT_TRUE(editor().draftReaderDrafts().isEmpty());
    EXPECT_EQ(editor().draftReaderStatus(),
              QStringLiteral("Deleted Doomed. Current editor text is still unsaved."));
}

TEST_F(DraftReaderActionsTest, ADraftThatVanishedDetachesTheEditor)
{
    editor().setDraftText(QStringLiteral("text"));
    ASSERT_TRUE(drafts().saveDraftReaderDraftAs(QStringLiteral("Vanishing")));
    QFile::remove(QDir(folder.path()).filePath(QStringLiteral("Vanishing.txt")));
    // The refresh asks for the draft that was selected, whose file is now gone. That mismatch
    // clears the selection and turns the source back to new_, while text and title stay.
    drafts().refreshDraftReaderDrafts(editor().selectedDraftReaderDraftID());
    EXPECT_EQ(editor().draftReaderSource(), DraftReaderSource::new_);
    EXPECT_FALSE(editor().selectedDraftReaderDraftID());
    EXPECT_EQ(editor().draftText(), QStringLiteral("text"));
    EXPECT_EQ(editor().draftReaderTitleDraft(), QStringLiteral("Vanishing"));
    EXPECT_EQ(editor().draftReaderStatus(),
              QStringLiteral("The saved draft is no longer in the folder. Your editor text is still here."));
}

TEST_F(DraftReaderActionsTest, LoadingADraft)
{
    write(QStringLiteral("Good.txt"), "Saved words.");
    // The length 13 is three raw bytes, nine characters and the literal's closing null. The byte
    // 0xff never occurs in valid UTF-8.
    write(QStringLiteral("Binary.txt"), QByteArray("\xff\xfe\xfa not text", 13));
    drafts().refreshDraftReaderDrafts(std::nullopt);
    // Nothing is unsaved at this point, so an undecided switch goes through.
    ASSERT_TRUE(drafts().navigateDraftReader({draftNamed(QStringLiteral("Good"))}, Choice::undecided));
    EXPECT_EQ(editor().draftText(), QStringLiteral("Saved words."));
    EXPECT_EQ(editor().draftReaderSource(), DraftReaderSource::saved);
    EXPECT_TRUE(drafts().isCurrentDraftReaderTarget({draftNamed(QStringLiteral("Good"))}));

    // Three ways to fail: content that cannot be read as text, a file that is not there, and a
    // path outside the folder. The first two compare only the start of the status, leaving the
    // reason after the colon open.
    const struct {
        DraftReaderDraft draft;
        QString statusStart;
    } failures[] = {
        {draftNamed(QStringLiteral("Binary")), QStringLiteral("Could not load Binary: ")},
        {draftNamed(QStringLiteral("Missing")), QStringLiteral("Could not load Missing: ")},
        {{QUrl::fromLocalFile(QStringLiteral("/etc/hostname")), QStringLiteral("hostname")},
         QStringLiteral(
             "Could not load hostname: Draft files must be plain .txt files directly inside the Draft "
             "Reader folder.")},
    };
    for (const auto& f : failures) {
        EXPECT_FALSE(drafts().loadDraftReaderDraft(f.draft));
        EXPECT_TRUE(editor().draftReaderStatus().startsWith(f.statusStart))
            << editor().draftReaderStatus().toStdString();
        // "Saved words." comes from Good.txt, loaded before the loop; a failed load must not
        // replace it.
        EXPECT_EQ(editor().draftText(), QStringLiteral("Saved words."));
    }
}

TEST_F(DraftReaderActionsTest, OpeningTheFolder)
{
    drafts().openDraftReaderFolder();
    EXPECT_EQ(editor().draftReaderStatus(), QStringLiteral("Opened Draft Reader folder."));
    ASSERT_EQ(opened.size(), 1);
    // Both paths are cleaned so that a difference such as a trailing slash does not matter.
    EXPECT_EQ(QDir::cleanPath(opened.front().toLocalFile()), QDir::cleanPath(folder.path()));
    opens = false;
    drafts().openDraftReaderFolder();
    EXPECT_TRUE(
        editor().draftReaderStatus().startsWith(QStringLiteral("Could not open Draft Reader folder at ")));
}

TEST_F(DraftReaderActionsTest, ReadAloudPassesAMeaningfulTitleOnly)
{
    // A placeholder or blank title is passed as none, and a real one is trimmed: "  My Title "
    // becomes "My Title". The text keeps its outer spaces.
    const struct {
        QString title;
        std::optional<QString> passed;
    } cases[] = {{QStringLiteral("Untitled"), std::nullopt},
                 {QStringLiteral("  \n"), std::nullopt},
                 {QStringLiteral("  My Title "), QStringLiteral("My Title")}};
    editor().setDraftText(QStringLiteral(" The text as typed. "));
    for (const auto& c : cases) {
        // Cleared for each case, so the single read counted below belongs to this title.
        readStart->reads.clear();
        editor().setDraftReaderTitleDraft(c.title);
        run(drafts().readDraftReaderText());
        ASSERT_EQ(readStart->reads.size(), 1);
        EXPECT_EQ(readStart->reads[0].titleOverride, c.passed);
        EXPECT_EQ(readStart->reads[0].text, QStringLiteral(" The text as typed. "));
        EXPECT_FALSE(readStart->reads[0].prepared); // read start prepares what was typed
        EXPECT_EQ(readStart->reads[0].source, ContentSource::typedText);
    }
}

TEST_F(DraftReaderActionsTest, QueueTestRunsOnlyForTheLargeQueuePreset)
{
    drafts().loadDraftReaderPreset(ReadNowBenchmarkDraftPreset::startupShort);
    // With another preset loaded the task still finishes, but no queue test reaches the read
    // start.
    run(drafts().runDraftReaderQueueTest());
    EXPECT_TRUE(readStart->queueTests.isEmpty());
    drafts().loadDraftReaderPreset(ReadNowBenchmarkDraftPreset::largeQueue);
    run(drafts().runDraftReaderQueueTest());
    EXPECT_EQ(readStart->queueTests,
              QStringList{*ReadNowBenchmarkDraftPreset(ReadNowBenchmarkDraftPreset::largeQueue).draftText()});
    // A fresh ReadActionTiming can answer this because the pending start is kept in the state, not
    // in the object.
    EXPECT_FALSE(ReadActionTiming(state()).hasPendingReadActionTiming());
}

} // namespace

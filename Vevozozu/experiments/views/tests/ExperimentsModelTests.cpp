// The Experiments pane's models headless: the joke messages file and button, the pause fade, the Draft
// Reader composer's switching, saving and reading, and the predictive-buffering section's states and reset.

#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/experiments/views/tests/ExperimentsFixture.h"
#include "Vevozozu/shell/ApplicationResourceBundle.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "platform/core/tests/TreePaths.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QFile>
#include <QSignalSpy>

namespace vz::test {
namespace {

// Table test of parse: three hyphens separate messages only as a whole line with a line break on
// both sides. Hyphens on the first or last line therefore stay part of the message.
TEST(DoNotPressMessages, OnlyAnExactSeparatorLineSplitsTheFile)
{
    struct Case {
        const char* name;
        QString file;
        QStringList messages;
    };
    // In the white space case the two separators leave the pieces "  ", "" and "Beta  "; once
    // trimmed, the first two are empty and drop out, so Beta alone remains. The CR LF case expects
    // the same split as plain line feeds, with no carriage return left in a message.
    const Case cases[] = {
        {"three messages",
         QStringLiteral("Alpha\n---\nBeta\n---\nGamma\n"),
         {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}},
        {"CR LF line ends",
         QStringLiteral("Alpha\r\n---\r\nBeta\r\n"),
         {QStringLiteral("Alpha"), QStringLiteral("Beta")}},
        {"hyphens on the first line", QStringLiteral("---\nAlpha"), {QStringLiteral("---\nAlpha")}},
        {"hyphens on the last line", QStringLiteral("Alpha\n---"), {QStringLiteral("Alpha\n---")}},
        {"a line with more than the hyphens",
         QStringLiteral("Alpha\n--- x\nBeta"),
         {QStringLiteral("Alpha\n--- x\nBeta")}},
        {"white space pieces dropped", QStringLiteral("  \n---\n\n---\nBeta  "), {QStringLiteral("Beta")}},
        {"a message of two lines",
         QStringLiteral("One\nTwo\n---\nThree"),
         {QStringLiteral("One\nTwo"), QStringLiteral("Three")}},
        {"nothing", QString(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DoNotPressMessageSequence::parse(c.file).messages(), c.messages) << c.name;
}

// The steps build on each other: no file gives no messages, a file at the top of the bundle is
// found, and a second one under Resources then wins. The top file is still there in the last step,
// so the result shows precedence and not mere presence.
TEST(DoNotPressMessages, TheResourcesFolderComesFirstThenTheTopOfTheBundle)
{
    QTemporaryDir bundle;
    // Creates the parent folder first, since QFile does not, and closes the file when the lambda
    // returns, so the text is on disk before the next load. The ASSERT inside leaves only the
    // lambda: a failed open is reported, but the test goes on.
    const auto write = [&](const QString& path, const QByteArray& text) {
        QDir().mkpath(QFileInfo(bundle.filePath(path)).absolutePath());
        QFile file(bundle.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    EXPECT_TRUE(
        DoNotPressMessageSequence::load(ApplicationResourceBundle(bundle.path())).messages().isEmpty());
    write(QStringLiteral("DoNotPressMessages.txt"), "Top\n---\nLevel");
    EXPECT_EQ(DoNotPressMessageSequence::load(ApplicationResourceBundle(bundle.path())).messages(),
              (QStringList{QStringLiteral("Top"), QStringLiteral("Level")}));
    write(QStringLiteral("Resources/DoNotPressMessages.txt"), "Inner");
    EXPECT_EQ(DoNotPressMessageSequence::load(ApplicationResourceBundle(bundle.path())).messages(),
              QStringList{QStringLiteral("Inner")});
}

// Runs the real resource file through the same loader. Hyphens left inside a message would point
// to a separator line with something extra on it, such as "--- x", which joins two messages
// instead of splitting them.
TEST(DoNotPressMessages, TheShippedFileHoldsMessages)
{
    const auto messages =
        DoNotPressMessageSequence::load(ApplicationResourceBundle(treePath(EXPERIMENTS_RESOURCE_DIR)));
    EXPECT_GE(messages.messages().size(), 3);
    for (const QString& message : messages.messages())
        EXPECT_FALSE(message.contains(QStringLiteral("---")));
}

// Covers the message order with its wrap-around, the form of the started read, and the timing of
// the button. The list given here has a padded and an empty entry, so it also shows that messages
// passed in directly are trimmed and blanks skipped.
TEST(ExperimentsPane, EachPressReadsTheNextMessageAsATypedReadAndTheButtonSpringsBack)
{
    ExperimentsFixture f(DoNotPressMessageSequence(
        {QStringLiteral("Alpha"), QStringLiteral(" Beta "), QString(), QStringLiteral("Gamma")}));
    ASSERT_TRUE(f.pane->canPressDoNotPress());
    // Three usable messages and four presses: Alpha, Beta, Gamma, then Alpha again.
    for (int press = 0; press < 4; ++press) {
        f.pane->pressDoNotPress();
        // Checked before the loop runs, so the pressed look has to be set within the call itself
        // and not by the task it starts.
        EXPECT_TRUE(f.pane->isDoNotPressButtonPressed());
        f.settle();
    }
    QStringList texts;
    for (const StartedRead& read : f.readStart->reads) {
        texts.append(read.text);
        EXPECT_EQ(read.source, ContentSource::typedText);
        EXPECT_EQ(read.titleOverride, QStringLiteral("Do Not Press"));
        EXPECT_EQ(read.origin, ReadActionOrigin::currentWindow);
        EXPECT_FALSE(read.originalSourceText);
        EXPECT_FALSE(read.sourceContext);
        EXPECT_FALSE(read.hadGate);
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma"),
                                  QStringLiteral("Alpha")}));

    // The release is due 0.14 s after the press: at 0.1 s the button is still down, and at 0.15 s
    // it is up.
    f.pane->pressDoNotPress();
    f.loop.advance(0.1);
    EXPECT_TRUE(f.pane->isDoNotPressButtonPressed());
    f.loop.advance(0.05);
    f.settle();
    EXPECT_FALSE(f.pane->isDoNotPressButtonPressed());

    // A press while the last one springs back holds the button for its own whole release.
    f.pane->pressDoNotPress();
    // The second press comes 0.1 s after the first, which moves the release from 0.14 s to 0.24 s
    // on the first press's clock.
    f.loop.advance(0.1);
    f.pane->pressDoNotPress();
    f.loop.advance(0.1);
    f.settle();
    // This is 0.2 s after the first press, so a release left over from it would already have let
    // the button up. The next step reaches 0.25 s, past the second press's own release.
    EXPECT_TRUE(f.pane->isDoNotPressButtonPressed());
    f.loop.advance(0.05);
    f.settle();
    EXPECT_FALSE(f.pane->isDoNotPressButtonPressed());
}

// Puts each part of the pane into a state worth clearing, then checks that resetViewState clears
// the questions and the selection and restarts the messages, while the draft text survives.
TEST(ExperimentsPane, OpenedAgainThePaneStartsFromItsFirstMessageWithNothingPending)
{
    ExperimentsFixture f(DoNotPressMessageSequence({QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    f.pane->pressDoNotPress();
    f.pane->pressDoNotPress();
    f.composer().editText(QStringLiteral("unsaved"));
    // The text edited just above is unsaved, so picking a preset opens the replacement question
    // instead of switching. That gives the reset a pending question to drop.
    f.composer().selectPreset(QStringLiteral("extraLong"));
    ASSERT_TRUE(f.composer().isConfirmingReplacement());
    f.pane->flightRecorder()->setRecordChecked(QUuid::createUuid().toString(), true);
    f.predictive().requestReset();

    // The first message differs from the old list's, so the next read tells a restart on the new
    // list from a wrap-around to Alpha in the old one.
    f.pane->resetViewState(DoNotPressMessageSequence({QStringLiteral("Fresh"), QStringLiteral("Beta")}));
    EXPECT_FALSE(f.composer().isConfirmingReplacement());
    EXPECT_EQ(f.composer().text(), QStringLiteral("unsaved")) << "the editor's text is the state's";
    EXPECT_TRUE(f.pane->flightRecorder()->selectedRecordIDs().isEmpty());
    EXPECT_FALSE(f.predictive().isConfirmingReset());
    f.pane->pressDoNotPress();
    f.settle();
    // The two presses before the reset still count as reads, so the press after it is the third,
    // at index 2.
    ASSERT_EQ(f.readStart->reads.size(), 3);
    EXPECT_EQ(f.readStart->reads[2].text, QStringLiteral("Fresh"));
}

// The fixture's default is an empty message list. The press is called directly, as if the view had
// not disabled its button, and must neither start a read nor leave the button looking pressed.
TEST(ExperimentsPane, WithoutMessagesTheButtonIsOffAndAPressReadsNothing)
{
    ExperimentsFixture f;
    EXPECT_FALSE(f.pane->canPressDoNotPress());
    f.pane->pressDoNotPress();
    f.settle();
    EXPECT_TRUE(f.readStart->reads.isEmpty());
    EXPECT_FALSE(f.pane->isDoNotPressButtonPressed());
}

// Follows the setting from its default of 350 through a changed value and one above the range,
// then back. The button for the recommended value is offered only while the two differ.
TEST(ExperimentsPane, PauseFadeShowsTheValueAgainstTheRecommendationAndResetsToIt)
{
    ExperimentsFixture f;
    EXPECT_EQ(f.pane->pauseFadeMilliseconds(), 350);
    EXPECT_FALSE(f.pane->canUseRecommendedPauseFade());
    // The spy is attached after the first reads and before the setter, so what it records comes
    // from the change and not from setting up the pane.
    QSignalSpy changed(f.pane.get(), &ExperimentsPaneModel::changed);
    f.pane->setPauseFadeMilliseconds(375);
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_TRUE(f.pane->canUseRecommendedPauseFade());
    EXPECT_EQ(f.pane->pauseFadeValueLine(), QStringLiteral("Currently 375 ms \u00B7 Recommended 350 ms"));
    // A value above the range is clamped and not refused: 4000 reads back as 1000.
    f.pane->setPauseFadeMilliseconds(4000);
    EXPECT_EQ(f.pane->pauseFadeMilliseconds(), 1000);
    f.pane->useRecommendedPauseFade();
    EXPECT_EQ(f.pane->pauseFadeMilliseconds(), 350);
    EXPECT_FALSE(f.pane->canUseRecommendedPauseFade());
}

// The draft is written straight into the folder, behind the store's back, so it can appear in the
// list only if shown() reads the folder again.
TEST(ExperimentsPane, ShowingThePaneRefreshesTheRecorderAndTheDraftsAndCloseGoesToTheHost)
{
    ExperimentsFixture f;
    QDir().mkpath(f.draftsFolder());
    QFile hand(QDir(f.draftsFolder()).filePath(QStringLiteral("By hand.txt")));
    ASSERT_TRUE(hand.open(QIODevice::WriteOnly));
    hand.write("Written outside the app.");
    // Closing flushes QFile's buffer; without it the draft could still be empty on disk when the
    // pane reads the folder.
    hand.close();
    f.pane->shown();
    // The recorder's refresh runs as a task, so at this point it has only been started. settle()
    // then runs what is ready on the loop before the drafts are checked.
    EXPECT_TRUE(f.pane->flightRecorder()->refreshTask.isValid());
    f.settle();
    ASSERT_EQ(f.composer().drafts().size(), 1);
    // The title is the file name without its .txt ending.
    EXPECT_EQ(f.composer().drafts()[0].toMap()[QStringLiteral("title")], QStringLiteral("By hand"));
    EXPECT_TRUE(f.pane->hasClose());
    f.pane->close();
    EXPECT_EQ(f.closes, 1);
}

// The composer.

QStringList presetTitles(const DraftReaderComposerModel& composer)
{
    QStringList titles;
    // Title and tooltip are joined with a bar, so a single list comparison checks both of them and
    // the order of the presets.
    for (const QVariant& row : composer.presets())
        titles.append(row.toMap()[QStringLiteral("title")].toString() + u'|' +
                      row.toMap()[QStringLiteral("tooltip")].toString());
    return titles;
}

// Returns the id of the row marked as selected, or an empty string when the editor's source is a
// new or saved draft and so no preset is marked.
QString selectedPreset(const DraftReaderComposerModel& composer)
{
    for (const QVariant& row : composer.presets())
        if (row.toMap()[QStringLiteral("selected")].toBool())
            return row.toMap()[QStringLiteral("id")].toString();
    return {};
}

// Pins the state before anything is typed. Save is off because nothing has changed, whereas Save
// As is on, since it needs a title that is not blank and "Untitled" is one.
TEST(DraftReaderComposer, StartsOnANewDraftWithTheFivePresetsAndNoSavedDrafts)
{
    ExperimentsFixture f;
    f.composer().shown();
    EXPECT_EQ(presetTitles(f.composer()), (QStringList{QStringLiteral("Small Benchmark|startup_short"),
                                                       QStringLiteral("Medium Benchmark|continuity_medium"),
                                                       QStringLiteral("Large Benchmark|continuity_long"),
                                                       QStringLiteral("Extra Long Benchmark|extra_long"),
                                                       QStringLiteral("Large Queue|Large Queue")}));
    EXPECT_TRUE(f.composer().drafts().isEmpty());
    EXPECT_EQ(f.composer().titleText(), QStringLiteral("Untitled"));
    EXPECT_EQ(f.composer().stateLabel(), QStringLiteral("New draft"));
    EXPECT_FALSE(f.composer().canRead());
    EXPECT_FALSE(f.composer().canSave()) << "a new draft without changes";
    EXPECT_TRUE(f.composer().canSaveAs());
    EXPECT_FALSE(f.composer().canDelete());
    EXPECT_FALSE(f.composer().showsQueueTest());
    EXPECT_TRUE(selectedPreset(f.composer()).isEmpty());
}

// One composer goes through all three answers to the replacement question: cancel, discard and
// save. Each step starts from the state the one before it left, so the order of the blocks
// matters.
TEST(DraftReaderComposer, SwitchingAwayFromChangesAsksAndEachAnswerDoesWhatItSays)
{
    ExperimentsFixture f;
    f.composer().selectPreset(QStringLiteral("startupShort"));
    ASSERT_EQ(selectedPreset(f.composer()), QStringLiteral("startupShort"));
    EXPECT_EQ(f.composer().stateLabel(), QStringLiteral("Built-in preset"));
    EXPECT_TRUE(f.composer().canSave()) << "a preset can always be saved as a draft";

    // Unchanged: another preset opens at once.
    f.composer().selectPreset(QStringLiteral("continuityMedium"));
    EXPECT_FALSE(f.composer().isConfirmingReplacement());
    EXPECT_EQ(selectedPreset(f.composer()), QStringLiteral("continuityMedium"));

    // A changed title alone asks; the row already shown never does.
    f.composer().editTitle(QStringLiteral("Renamed"));
    EXPECT_EQ(f.composer().stateLabel(), QStringLiteral("Unsaved changes"));
    f.composer().selectPreset(QStringLiteral("continuityMedium"));
    EXPECT_FALSE(f.composer().isConfirmingReplacement());
    f.composer().selectPreset(QStringLiteral("extraLong"));
    ASSERT_TRUE(f.composer().isConfirmingReplacement());
    EXPECT_EQ(selectedPreset(f.composer()), QStringLiteral("continuityMedium"))
        << "the list keeps the source";

    // Cancelling drops the pending switch and nothing else: the changed title is still in the
    // editor, and the next selection asks again.
    f.composer().cancelSwitch();
    EXPECT_FALSE(f.composer().isConfirmingReplacement());
    EXPECT_EQ(f.composer().titleText(), QStringLiteral("Renamed"));

    // Discarding loads the requested preset with its own title, so "Renamed" is lost, and the
    // empty folder shows that nothing was written on the way.
    f.composer().selectPreset(QStringLiteral("extraLong"));
    f.composer().discardAndSwitch();
    EXPECT_EQ(selectedPreset(f.composer()), QStringLiteral("extraLong"));
    EXPECT_EQ(f.composer().titleText(), QStringLiteral("Extra Long Benchmark"));
    EXPECT_TRUE(f.draftFiles().isEmpty());

    // Saving with a blank title stays put, ends the question and says why.
    f.composer().editTitle(QStringLiteral("   "));
    // Starting a new draft also replaces the editor's content, so it asks just as picking a preset
    // does.
    f.composer().newDraft();
    ASSERT_TRUE(f.composer().isConfirmingReplacement());
    // The title is three spaces, which counts as blank. The save fails, and the switch that
    // depended on it must not happen, or the edits would be lost.
    f.composer().saveAndSwitch();
    EXPECT_FALSE(f.composer().isConfirmingReplacement());
    EXPECT_EQ(selectedPreset(f.composer()), QStringLiteral("extraLong"));
    EXPECT_EQ(f.composer().status(), QStringLiteral("Enter a title before saving the draft."));
    EXPECT_FALSE(f.composer().canSave());
    EXPECT_FALSE(f.composer().canSaveAs());

    // Typing removes the status line; saving with a title writes the draft and then switches.
    f.composer().editTitle(QStringLiteral("Long one"));
    EXPECT_TRUE(f.composer().status().isEmpty());
    f.composer().newDraft();
    f.composer().saveAndSwitch();
    // The file proves the save, and the empty editor below proves that the switch came after it:
    // the other way round, the new draft's empty text would have been saved.
    EXPECT_EQ(f.draftFiles(), QStringList{QStringLiteral("Long one.txt")});
    EXPECT_EQ(f.composer().stateLabel(), QStringLiteral("New draft"));
    EXPECT_TRUE(f.composer().text().isEmpty());
}

// Takes one draft through save, a changed copy and picking it again from the list, comparing the
// editor with the files on disk along the way.
TEST(DraftReaderComposer, ADraftIsSavedFoundAgainAndSavedAsANumberedCopy)
{
    ExperimentsFixture f;
    f.composer().editTitle(QStringLiteral("Notes"));
    f.composer().editText(QStringLiteral("First words."));
    ASSERT_TRUE(f.composer().canSave());
    f.composer().save();
    EXPECT_EQ(f.draftFiles(), QStringList{QStringLiteral("Notes.txt")});
    EXPECT_EQ(f.composer().status(), QStringLiteral("Saved Notes."));
    EXPECT_EQ(f.composer().stateLabel(), QStringLiteral("Saved draft"));
    // Saving makes the stored text the new baseline for changes, so Save goes off again until the
    // next edit.
    EXPECT_FALSE(f.composer().canSave()) << "nothing changed since";
    EXPECT_TRUE(f.composer().canDelete());
    ASSERT_EQ(f.composer().drafts().size(), 1);
    EXPECT_TRUE(f.composer().drafts()[0].toMap()[QStringLiteral("selected")].toBool());

    // Save As under the same title: a numbered copy becomes the edited draft, the first file stays.
    f.composer().editText(QStringLiteral("Second words."));
    f.composer().saveAs();
    // "Notes 2.txt" comes first because the listing is sorted by name and a space sorts before a
    // dot.
    EXPECT_EQ(f.draftFiles(), (QStringList{QStringLiteral("Notes 2.txt"), QStringLiteral("Notes.txt")}));
    EXPECT_EQ(f.composer().titleText(), QStringLiteral("Notes 2"));
    QFile first(QDir(f.draftsFolder()).filePath(QStringLiteral("Notes.txt")));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    // The original must still hold the first text; "Second words." belongs in the copy alone.
    EXPECT_EQ(first.readAll(), QByteArray("First words."));

    // A new draft, then the first one picked from the list again.
    f.composer().newDraft();
    EXPECT_TRUE(f.composer().text().isEmpty());
    QString notes;
    // Rows are selected by id, so the id of "Notes" is looked up by its title. An exact comparison
    // is needed, as "Notes 2" is in the list too.
    for (const QVariant& row : f.composer().drafts())
        if (row.toMap()[QStringLiteral("title")] == QStringLiteral("Notes"))
            notes = row.toMap()[QStringLiteral("id")].toString();
    ASSERT_EQ(f.composer().drafts().size(), 2);
    f.composer().selectDraft(notes);
    EXPECT_EQ(f.composer().text(), QStringLiteral("First words."));
    EXPECT_EQ(f.composer().titleText(), QStringLiteral("Notes"));
    f.composer().selectDraft(QStringLiteral("/nowhere/Gone.txt"));
    EXPECT_EQ(f.composer().titleText(), QStringLiteral("Notes")) << "an unknown row changes nothing";

    f.composer().showInFiles();
    ASSERT_EQ(f.openedFolders.size(), 1);
    // cleanPath removes a trailing slash, so the comparison does not depend on whether the opened
    // address has one.
    EXPECT_EQ(QDir::cleanPath(f.openedFolders[0].toLocalFile()), QDir::cleanPath(f.draftsFolder()));
}

// Titles become file names, so these hold parent steps, an absolute path and both kinds of slash.
// What matters is where a file lands, not which name it gets.
TEST(DraftReaderComposer, ATitleThatNamesAPathStillWritesInsideTheDraftsFolder)
{
    for (const QString& title : {QStringLiteral("../../outside"), QStringLiteral("/etc/passwd"),
                                 QStringLiteral("a/b\\c"), QStringLiteral("..")}) {
        // A fresh fixture for each title gives each its own temporary folder, so a file left by
        // one cannot affect the check of the next.
        ExperimentsFixture f;
        f.composer().editTitle(title);
        f.composer().editText(QStringLiteral("text"));
        f.composer().save();
        QDir root(f.dir.path());
        // Lists the level above the drafts, hidden entries included. The fixture makes "tmp"
        // itself and the drafts go into "drafts", so a third entry would be a file that landed
        // beside the folder.
        const QStringList everything =
            root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        EXPECT_EQ(everything, (QStringList{QStringLiteral("drafts"), QStringLiteral("tmp")}))
            << title.toStdString();
        // At most one, not exactly one: a title may be refused or saved under an adjusted name,
        // and the test accepts both.
        EXPECT_LE(f.draftFiles().size(), 1) << title.toStdString();
        for (const QString& file : f.draftFiles())
            EXPECT_FALSE(file.contains(u'/')) << file.toStdString();
    }
}

// Follows the queue preset through editing, both ways of reading it, and saving, then checks the
// two conditions that turn reading off.
TEST(DraftReaderComposer, TheQueueTestBelongsToTheLargeQueuePresetAndReadAloudReadsTheEditor)
{
    ExperimentsFixture f;
    f.composer().selectPreset(QStringLiteral("largeQueue"));
    ASSERT_TRUE(f.composer().showsQueueTest());
    f.composer().editText(f.composer().text() + QStringLiteral(" Edited."));
    EXPECT_TRUE(f.composer().showsQueueTest()) << "an edited preset stays the source";
    EXPECT_EQ(f.composer().stateLabel(), QStringLiteral("Unsaved changes"));
    f.composer().runQueueTest();
    f.settle();
    ASSERT_EQ(f.readStart->queueTests.size(), 1);
    // The suffix typed above shows that the queue test takes the editor's current text and not the
    // preset's built-in one.
    EXPECT_TRUE(f.readStart->queueTests[0].endsWith(QStringLiteral(" Edited.")));

    f.composer().readAloud();
    f.settle();
    ASSERT_EQ(f.readStart->reads.size(), 1);
    EXPECT_EQ(f.readStart->reads[0].titleOverride, QStringLiteral("Large Queue"));
    EXPECT_EQ(f.readStart->reads[0].source, ContentSource::typedText);

    f.composer().save();
    EXPECT_FALSE(f.composer().showsQueueTest()) << "saved as a draft, it is no longer the preset";

    // With a read being synthesized, canRead goes off. The direct call to readAloud must be
    // ignored as well, so the count stays at 1.
    f.state->playback().setIsSynthesizing(true);
    EXPECT_FALSE(f.composer().canRead());
    f.composer().readAloud();
    f.settle();
    EXPECT_EQ(f.readStart->reads.size(), 1);
    f.state->playback().setIsSynthesizing(false);
    // The flag is cleared first, so the text is the only reason left for canRead to be off:
    // spaces, line breaks and tabs alone count as nothing to read.
    f.composer().editText(QStringLiteral(" \n\t"));
    EXPECT_FALSE(f.composer().canRead());
}

// Goes through the delete question twice, once cancelled and once confirmed. Confirming removes
// the file but not the text, which stays in the editor without a saved draft behind it, so there
// is nothing left to delete.
TEST(DraftReaderComposer, DeletingAsksFirstAndKeepsTheEditorText)
{
    ExperimentsFixture f;
    f.composer().editTitle(QStringLiteral("Doomed"));
    f.composer().editText(QStringLiteral("Still here."));
    f.composer().save();
    f.composer().requestDelete();
    ASSERT_TRUE(f.composer().isConfirmingDraftDelete());
    f.composer().cancelDelete();
    EXPECT_EQ(f.draftFiles().size(), 1);
    f.composer().requestDelete();
    f.composer().confirmDelete();
    EXPECT_FALSE(f.composer().isConfirmingDraftDelete());
    EXPECT_TRUE(f.draftFiles().isEmpty());
    EXPECT_EQ(f.composer().text(), QStringLiteral("Still here."));
    EXPECT_FALSE(f.composer().canDelete());
    f.composer().requestDelete();
    EXPECT_FALSE(f.composer().isConfirmingDraftDelete()) << "nothing selected to delete";
}

// The predictive-buffering section.

TEST(PredictiveBufferingSection, WaitingLiveAndMostRecentEachShowTheirOwnContent)
{
    ExperimentsFixture f;
    PredictiveBufferingSectionModel& s = f.predictive();
    EXPECT_EQ(s.statusText(), QStringLiteral("Waiting for a read"));
    EXPECT_EQ(s.statusSymbol(), QStringLiteral("hourglass"));
    EXPECT_FALSE(s.showsRows());
    EXPECT_EQ(s.emptyTitle(), QStringLiteral("No Reads Yet"));
    // rows() is not empty although showsRows() is false: the empty state has its single
    // learned-profile row.
    ASSERT_EQ(s.rows().size(), 1);
    EXPECT_EQ(s.rows()[0].toMap()[QStringLiteral("label")], QStringLiteral("Learned profile"));
    EXPECT_TRUE(s.canReset());

    // Attached just before the playback flag changes, so a recorded signal shows that the
    // section's subscription to the playback group works.
    QSignalSpy changed(&s, &PredictiveBufferingSectionModel::changed);
    f.state->playback().setIsPlayingAudio(true);
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_EQ(s.statusText(), QStringLiteral("Showing live read diagnostics"));
    EXPECT_TRUE(s.showsRows());
    // The exact count ties this test to predictiveBufferingDiagnosticRows: adding or removing a
    // row there for a live read means changing the number here.
    EXPECT_EQ(s.rows().size(), 14);
    EXPECT_FALSE(s.canReset());
    s.requestReset();
    EXPECT_FALSE(s.isConfirmingReset()) << "no reset while a read plays";

    // Audio has to stop before the history is set, because a read in flight takes precedence and
    // would hide the most recent one.
    f.state->playback().setIsPlayingAudio(false);
    PreviousPlaybackDiagnostics previous;
    previous.backendID = QString(EngineIdentifier::pocketTTS);
    f.state->diagnostics().setPlaybackDiagnosticsHistory({previous});
    EXPECT_EQ(s.statusText(), QStringLiteral("Showing the most recent meaningful read"));
    EXPECT_EQ(s.statusSymbol(), QStringLiteral("clock.arrow.circlepath"));
    EXPECT_TRUE(s.showsRows());
}

// The engine row names the voice as the pickers do.
TEST(PredictiveBufferingSection, TheEngineRowNamesTheVoiceByItsName)
{
    ExperimentsFixture f;
    PredictiveBufferingSectionModel& s = f.predictive();
    PreviousPlaybackDiagnostics previous;
    previous.backendID = QString(EngineIdentifier::tindrel);
    // The fixture's voice catalog gives this identifier the name "Sarah", so the name can reach
    // the row only through a lookup.
    previous.voiceID = QStringLiteral("af_sarah");
    previous.terminalStage = QStringLiteral("Stopped or interrupted");
    f.state->diagnostics().setPlaybackDiagnosticsHistory({previous});
    ASSERT_TRUE(s.showsRows());
    const QVariantMap engine = s.rows()[0].toMap();
    EXPECT_EQ(engine[QStringLiteral("label")], QStringLiteral("Engine"));
    const QString value = engine[QStringLiteral("primaryValue")].toString();
    // QString::contains is case-sensitive by default, so the bare identifier "af_sarah" would not
    // satisfy the search for "Sarah". The second check makes sure the identifier is not shown next
    // to the name.
    EXPECT_TRUE(value.contains(QStringLiteral("Sarah"))) << value.toStdString();
    EXPECT_FALSE(value.contains(QStringLiteral("af_sarah"))) << value.toStdString();
}

// History entries for two engines tell the resets apart: the first removes those of the selected
// engine, the second all of them. In between, a cancelled request must change nothing.
TEST(PredictiveBufferingSection, TheConfirmedResetsEraseWhatWasLearnedAndRetitleTheEmptyState)
{
    ExperimentsFixture f;
    PredictiveBufferingSectionModel& s = f.predictive();
    // Selects the engine explicitly, so what counts as the current engine does not depend on the
    // state's default.
    f.state->services().voiceSelection->selectBackend(QString(EngineIdentifier::tindrel),
                                                      f.state->voices().selectedVoiceID());
    PreviousPlaybackDiagnostics other, selected;
    other.backendID = QString(EngineIdentifier::pocketTTS);
    selected.backendID = QString(EngineIdentifier::tindrel);
    f.state->diagnostics().setPlaybackDiagnosticsHistory({selected, other});
    // Only the fixed start and end are compared; the engine's display name stands between them and
    // may change without breaking the test.
    EXPECT_TRUE(s.resetMessage().startsWith(QStringLiteral("Reset what the app has learned for ")));
    EXPECT_TRUE(s.resetMessage().endsWith(QStringLiteral(", or for every engine. This cannot be undone.")));

    s.requestReset();
    ASSERT_TRUE(s.isConfirmingReset());
    s.resetCurrentEngine();
    EXPECT_FALSE(s.isConfirmingReset());
    // Had the reset cleared the whole history, the status would be "Waiting for a read" here.
    EXPECT_EQ(s.statusText(), QStringLiteral("Showing the most recent meaningful read"))
        << "the other engine's";

    s.requestReset();
    s.cancelReset();
    // One entry is left, the other engine's: the current-engine reset removed the first of the
    // two, and the cancelled question removed none.
    EXPECT_EQ(f.state->diagnostics().playbackDiagnosticsHistory().size(), 1);
    s.requestReset();
    s.resetAllEngines();
    EXPECT_EQ(s.statusText(), QStringLiteral("Waiting for a read"));
    // The list is as empty as at the first start, but the title now says that a reset emptied it
    // and not that no read has taken place.
    EXPECT_EQ(s.emptyTitle(), QStringLiteral("No Reads Since Reset"));
}

} // namespace
} // namespace vz::test

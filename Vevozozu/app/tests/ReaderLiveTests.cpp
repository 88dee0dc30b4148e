// The large view's reader over the composed application, real speech into a headless output that plays
// in real time: while a read plays the spoken word moves through the whole text without the text being
// laid out again, and a click on a later passage moves the read there. On an X server of its own it also
// grabs the reader with the spoken word for a person to look at.

#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app/tests/AppTestSupport.h"
#include "Vevozozu/app/tests/ComposedViewTestSupport.h"
#include "Vevozozu/playback-core/PlaybackCore.h"
#include "Vevozozu/player-presenter/ReadNowOverlayChromeState.h"
#include "Vevozozu/player-presenter/transport/PresentationStateBuilder.h"
#include "Vevozozu/player-views/ReadNowPlayerViewModel.h"
#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "Vevozozu/playlist-app/views/PlaylistWindowController.h"
#include "Vevozozu/read-start/ReadStart.h"
#include "Vevozozu/reading-workspace/HugeReadingReaderPane.h"
#include "Vevozozu/reading-workspace/HugeReadingTextViewModel.h"
#include "Vevozozu/reading-workspace/InteractiveTextView.h"
#include "Vevozozu/text-inspection/TextInspectionOperations.h"
#include "platform/desktop-testing/GuiTestApplication.h"

#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-testing/XvfbServer.h"

#include <QApplication>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

// A read is started through the live state, showReader() builds the real reader over it, and
// present() hands the player's model one snapshot after another. GuiApplicationFirst stands before
// CompositionFixture because bases are constructed in order: the GUI application must exist before
// the fixture and before the Qt Quick members below.
struct ReaderLiveTest : ::testing::Test, GuiApplicationFirst, CompositionFixture {
    ReaderLiveTest()
    {
        pacing = AudioOutputHeadless::Pacing::realTime;
        live.emplace(makeLiveAppState(std::make_shared<QuietConflictPresenter>(), environment()));
        // The views are installed before showReader() loads any component with this engine.
        installReadNowPlayerViews(engine, &system);
        installReadingWorkspaceViews();
    }
    ~ReaderLiveTest() override
    {
        // A read left playing would go on completing its buffers into this loop after the test.
        if (live && live->playback->transport().stopReadNow(false, true, false, false))
            serveUntil([&] { return !state().playback().isPlayingAudio(); }, 10000);
        // Taken down from the outside in: the item, its window, the owner with the reader's model,
        // and last the state they were built from. The item needs its own delete because
        // setParentItem() makes the window's content item its visual parent, not its owner. It is
        // null, and the delete does nothing, when a test ended before showReader().
        delete root;
        window.reset();
        ownerHolder.reset();
        live.reset();
        loop.runUntilIdle();
    }

    AppState& state() { return *live->state; }
    TextInspectionPanelRequestHandle shownRequest()
    {
        ReadNowOverlayPresentationRequest large;
        large.presentation = ReadNowOverlayIdlePresentation::hugeReading;
        return makeReadNowOverlayPresentationState(live->playback->transport(), large)
            .readNowOverlayReadingRequest;
    }

    bool serveUntil(const std::function<bool()>& done, int timeoutMilliseconds = 60000)
    {
        return serveInRealTimeUntil(done, timeoutMilliseconds);
    }

    // The presenter's part: the player's model shows the large view's state, refreshed as it refreshes it.
    void present()
    {
        // The state handed over is a snapshot. What the read does afterwards reaches the player's
        // model only with the next call, so a test that waits for the reader to change has to use
        // presentUntil() rather than serveUntil().
        ReadNowOverlayPresentationRequest large;
        large.presentation = ReadNowOverlayIdlePresentation::hugeReading;
        player.setState(makeReadNowOverlayPresentationState(live->playback->transport(), large));
    }

    // The reader as the program's root view makes it, in a window of its own.
    void showReader()
    {
        // Presented first, so that the pane is built over a player that already has a state. The
        // function returns void because the fatal ASSERT macros can only be used in such
        // functions.
        present();
        const ReadNowOverlayPanelView pane =
            hugeReadingReaderPane(state(), live->playback->textInspection(), live->playback->timeline(),
                                  &live->playlist->operations())({engine, session, player, nullptr, &owner});
        // The model is taken from the properties the QML is about to get, so the tests look at the
        // same object the view draws from.
        reader = qobject_cast<HugeReadingTextViewModel*>(
            pane.properties.value(QStringLiteral("reader")).value<QObject*>());
        ASSERT_TRUE(reader);
        reading = reader->text();
        QQmlComponent component(&engine, pane.source);
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        QVariantMap properties = pane.properties;
        // Given with the initial properties, so the component's bindings find the colours when
        // they are first evaluated.
        properties.insert(QStringLiteral("colors"), QVariant::fromValue<QObject*>(player.colors()));
        QObject* object = component.createWithInitialProperties(properties);
        ASSERT_TRUE(object) << component.errorString().toStdString();
        window = std::make_unique<QQuickWindow>();
        window->setColor(player.colors()->systemWindow());
        root = qobject_cast<QQuickItem*>(object);
        // Without a parent item in the window the reader would belong to no scene and would get
        // neither drawing nor clicks.
        root->setParentItem(window->contentItem());
        root->setSize({900, 560});
        window->resize(900, 560);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        view = qobject_cast<InteractiveTextView*>(findItem(root, QStringLiteral("hugeReadingTextView")));
        ASSERT_TRUE(view);
    }
    // Presents before each check, so that the condition sees the state of that moment and not the
    // one left by the check before.
    bool presentUntil(const std::function<bool()>& done, int timeoutMilliseconds = 60000)
    {
        return serveUntil(
            [&] {
                present();
                return done();
            },
            timeoutMilliseconds);
    }

    // Declared ahead of the player and the engine, which are both given this object, so that it is
    // destroyed after them.
    ReadNowSystemAppearance system;
    ReadNowPlayerViewModel player{system};
    QQmlEngine engine;
    HugeReadingSession session;
    std::optional<LiveAppState> live;
    // Held by a pointer so that the destructor can end the reader's model ahead of the state. The
    // reference below is bound to it, so the order of the two matters, and it must not be used
    // after the reset.
    std::unique_ptr<QObject> ownerHolder = std::make_unique<QObject>();
    QObject& owner = *ownerHolder; // owns the reader's model, as the panel does
    // Borrowed, like the text content and the view below: null until showReader() finds them, and
    // gone with the owner or the root item.
    HugeReadingTextViewModel* reader = nullptr;
    HugeReadingLiveTextContent* reading = nullptr;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* root = nullptr; // the window's
    InteractiveTextView* view = nullptr;
};

TEST_F(ReaderLiveTest, TheSpokenWordMovesThroughTheTextAndAClickMovesTheRead)
{
    if (!state().engines().readyBackendIDs().contains(state().voices().selectedBackendID()))
        GTEST_SKIP() << "no speech engine is ready in this build";
    // Each sentence opens with a name of its own, so one can be found by it, and holds the word
    // "sentence" once. The searches below count on both: one match for a name, twelve for the
    // word.
    QStringList sentences;
    for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel",
                             "India", "Juliet", "Kilo", "Lima"})
        sentences << QStringLiteral("%1 is a sentence of the read that goes on for a while before it ends.")
                         .arg(QLatin1String(name));
    auto start = spawn(loop, live->readStart->startReadNow(sentences.join(u' '), ContentSource::clipboard,
                                                           std::nullopt, std::nullopt, std::nullopt,
                                                           ReadActionOrigin::menuBar));
    ASSERT_TRUE(serveUntil([&] { return start.isDone(); }));
    showReader();
    ASSERT_TRUE(presentUntil([&] { return reading->hasText(); })) << "the reader never showed the read";
    EXPECT_TRUE(reading->content().text.startsWith(QStringLiteral("Alpha is a sentence")))
        << reading->content().text.left(80).toStdString();

    // The spoken word as the view draws it, word after word.
    QList<UTF16TextRange> spoken;
    // Starts with the request shown now. Requests are told apart by address, so the list grows by
    // one when the reader is given another, and its size is the number of layouts allowed below.
    QList<const TextInspectionPanelRequest*> requests{reading->request().get()};
    ASSERT_TRUE(presentUntil([&] {
        if (reading->request().get() != requests.back())
            requests.append(reading->request().get());
        // Read from what the view has applied, not from what the model asks for. Many checks see
        // the same word, so it is noted only when it differs from the last one.
        const auto& word = view->liveHighlightStateStore().appliedState().activeWordRange;
        if (word && (spoken.isEmpty() || spoken.back() != *word))
            spoken.append(*word);
        return spoken.size() >= 4;
    })) << "the spoken word did not move; seen "
        << spoken.size();
    // The checks may miss a short word, so the words noted need not be neighbours; each must only
    // lie further on than the one before.
    for (qsizetype i = 1; i < spoken.size(); ++i)
        EXPECT_GT(spoken[i].location, spoken[i - 1].location) << "the word went back";
    // The text is laid out again only for a new request (the queue's chunks arriving), never for a word.
    EXPECT_LE(view->attributedTextRebuildCount(), requests.size()) << spoken.size() << " words";
    // Recolouring goes by chunks, and the last move of the word may have touched four at most.
    EXPECT_LE(view->lastRecolouredChunkCount(), 4);

    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Goes on presenting while it waits, so the picture has the word of that moment.
        presentUntil([] { return false; }, 200);
        QDir().mkpath(vz::test::treePath(APP_SCREENSHOT_DIR));
        EXPECT_TRUE(
            window->grabWindow().save(vz::test::treePath(APP_SCREENSHOT_DIR "/reader-spoken-word.png")));
    }

    // A click on the tenth sentence moves the read there.
    const QList<TextInspectionChunkSpan>& spans = reading->content().chunkSpans;
    // In the text given to the read each sentence is its name and 67 characters, with a space
    // after it. The nine names before Juliet have 47 letters, so it begins at 9 * 68 + 47 = 659
    // there. The place is searched for all the same, since the click needs the offset in the
    // reader's own text.
    const qint64 tenth = reading->content().text.indexOf(QStringLiteral("Juliet is"));
    const auto later = std::find_if(spans.cbegin(), spans.cend(), [&](const TextInspectionChunkSpan& span) {
        return span.range.contains(tenth);
    });
    ASSERT_NE(later, spans.cend()) << tenth << " in " << reading->content().text.size() << " with "
                                   << spans.size() << " chunks, the last ending at "
                                   << (spans.isEmpty() ? 0 : spans.back().range.upperBound());
    // If this passage were active already, the wait below would end at once and prove nothing
    // about the click.
    ASSERT_NE(later->id(), reading->content().activeChunkID) << "the tenth sentence plays already";
    // "Juliet " takes seven characters, so this is the "is" after it.
    const UTF16TextRange word{tenth + 7, 2};
    // Scrolls the word to 100 below the view's top. rangeRect() answers in the coordinates of the
    // whole text, so contentY is taken off again for the click: a word at 800 gives a contentY of
    // 700 and is clicked near 100.
    view->setContentY(view->rangeRect(word).top() - 100);
    const QRectF at = view->rangeRect(word);
    QTest::mouseClick(window.get(), Qt::LeftButton, {},
                      view->mapToScene({at.left() + 4, at.center().y() - view->contentY()}).toPoint());
    // Copied now because the iterator points into the reader's content, which the next present()
    // may replace.
    const TextInspectionChunkID clicked = later->id();
    ASSERT_TRUE(presentUntil([&] { return reading->content().activeChunkID == clicked; }, 30000))
        << "the read did not go on from the clicked passage";

    // Find: Ctrl+F, a query, a step; then the reading options menu.
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(reader->showsFind());
    QQuickItem* field = findItem(root, QStringLiteral("hugeReadingFindField"));
    ASSERT_TRUE(field);
    // Key events go to the item with the focus, so letters typed earlier would miss the field.
    ASSERT_TRUE(serveUntil([&] { return field->hasActiveFocus(); }, 5000)) << "the find field has no focus";
    for (const char key : {'j', 'u', 'l', 'i', 'e', 't'})
        QTest::keyClick(window.get(), key);
    // The query is in small letters and the text has "Juliet", so the search must ignore case.
    EXPECT_EQ(reader->matchCountText(), QStringLiteral("1 of 1"));
    // A new query starts at its first match, so one Ctrl+G leads to the second of the twelve.
    reader->setSearchQuery(QStringLiteral("sentence"));
    QTest::keyClick(window.get(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(reader->matchCountText(), QStringLiteral("2 of 12"));
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        serveUntil([] { return false; }, 200);
        EXPECT_TRUE(window->grabWindow().save(vz::test::treePath(APP_SCREENSHOT_DIR "/reader-find.png")));
        QQuickItem* options = findItem(root, QStringLiteral("hugeReadingOptionsButton"));
        ASSERT_TRUE(options);
        QTest::mouseClick(window.get(), Qt::LeftButton, {},
                          options->mapToScene({options->width() / 2, options->height() / 2}).toPoint());
        serveUntil([] { return false; }, 300);
        EXPECT_TRUE(
            window->grabWindow().save(vz::test::treePath(APP_SCREENSHOT_DIR "/reader-options-menu.png")));
        // This Escape is for the menu, so that the next one, sent on every platform, is left for
        // find.
        QTest::keyClick(window.get(), Qt::Key_Escape);
    }
    QTest::keyClick(window.get(), Qt::Key_Escape);
    serveUntil([] { return false; }, 50);
    EXPECT_FALSE(reader->showsFind()) << "Escape closes find";

    // The header's options, by their names: Jump on click off and on, then 18 pt from the size menu.
    const auto clickItem = [&](QQuickItem* item) {
        // An item that was not found fails here, before it is dereferenced.
        ASSERT_TRUE(item);
        QTest::mouseClick(window.get(), Qt::LeftButton, {},
                          item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
    };
    // The setting starts out on, so the first click turns it off. Nothing is presented between the
    // click and the checks: the reader's content has to follow the setting without a new snapshot.
    clickItem(findItem(root, QStringLiteral("hugeReadingJumpOnClickToggle")));
    EXPECT_FALSE(state().textInspection().textInspectionClickToJumpEnabled());
    EXPECT_FALSE(reading->content().clickToJumpEnabled);
    clickItem(findItem(root, QStringLiteral("hugeReadingJumpOnClickToggle")));
    EXPECT_TRUE(state().textInspection().textInspectionClickToJumpEnabled());
    // Taken just before the size changes, so that earlier layouts do not count.
    const int rebuilds = view->attributedTextRebuildCount();
    clickItem(findItem(root, QStringLiteral("hugeReadingTextSizeButton")));
    QQuickItem* eighteen = nullptr;
    ASSERT_TRUE(serveUntil(
        [&] {
            // Looked for under the window and not under the reader's root, since a popup is not
            // placed inside the item that opens it. The item can exist before the menu is laid
            // out, and without a height its centre would be no place to click.
            return (eighteen = findItem(window->contentItem(), QStringLiteral("hugeReadingTextSize18"))) &&
                   eighteen->isVisible() && eighteen->height() > 0;
        },
        5000))
        << "the size menu did not open";
    serveUntil([] { return false; }, 300); // the menu's opening transition
    clickItem(eighteen);
    // The choice must arrive in three places: the reader's model, the application's setting and
    // the view's layout.
    EXPECT_EQ(reader->pointSize(), 18);
    EXPECT_EQ(state().textInspection().textInspectionReadingTextSize(), TextInspectionReadingTextSize::pt18);
    EXPECT_GT(view->attributedTextRebuildCount(), rebuilds) << "a new size lays the text out again";
}

// With nothing playing the large view reads the Playlist's entry at its cursor, the cursor's passage
// marked; a click on its second passage moves the cursor there without playing.
TEST_F(ReaderLiveTest, NothingPlayingTheReaderShowsThePlaylistEntryAtItsCursor)
{
    QList<PlaylistSegment> segments{
        {QUuid::createUuid(), 0, QStringLiteral("The idle entry begins here."), std::nullopt, 5},
        {QUuid::createUuid(), 1, QStringLiteral("Its second passage."), std::nullopt, 5}};
    const PlaylistItem entry =
        *PlaylistItem::make(QUuid::createUuid(), 0, QStringLiteral("Idle"), ContentSource::clipboard,
                            std::nullopt, QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC), segments);
    // Written to the store and then loaded from it, so the entry comes into the Playlist the way a
    // saved one does.
    ASSERT_TRUE(state().services().playlistStore->appendItem(entry).ok());
    auto loading = spawn(loop, live->playlist->operations().loadSavedPlaylist());
    ASSERT_TRUE(serveUntil([&] { return loading.isDone(); }));
    live->playback->transport().showReadNowPlayer(ReadNowOverlayIdlePresentation::hugeReading);
    showReader();
    ASSERT_TRUE(presentUntil([&] { return reading->hasText(); }, 10000)) << "no idle reading";
    // The two segments are joined by a blank line: the first has 27 characters, so the second
    // begins at 27 + 2 = 29.
    EXPECT_EQ(reading->content().text, QStringLiteral("The idle entry begins here.\n\nIts second passage."));
    // With fewer than two spans the front and the back would be the same passage, and the click
    // could move nothing.
    ASSERT_GE(reading->content().chunkSpans.size(), 2);
    EXPECT_EQ(reading->content().activeChunkID, reading->content().chunkSpans.front().id())
        << "the cursor's passage is marked";

    // A copy, because it is still compared after present() may have replaced the content it came
    // from.
    const TextInspectionChunkSpan second = reading->content().chunkSpans.back();
    // The rectangle of "Its"; four in from its left edge falls on the passage's first word.
    const QRectF at = view->rangeRect({second.range.location, 3});
    QTest::mouseClick(window.get(), Qt::LeftButton, {},
                      view->mapToScene({at.left() + 4, at.center().y() - view->contentY()}).toPoint());
    ASSERT_TRUE(presentUntil([&] { return reading->content().activeChunkID == second.id(); }, 10000))
        << "the cursor did not move to the clicked passage";
    // Checked once the cursor has moved, when the click has had its effect.
    EXPECT_FALSE(state().playback().isPlayingAudio()) << "moving the cursor plays nothing";
}

} // namespace
} // namespace vz::test

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // A local of main, so the server lasts until the tests have run.
    const vz::testing::XvfbServer display(QStringLiteral("1440x900x24"));
    // Has to come before the application is made, because Qt picks its platform and connects to
    // the display while constructing it.
    display.exportToQt();
    // QTest's input helpers take the application to be a QApplication in a program that links Qt Widgets.
    vz::testing::ensureGuiApplication<QApplication>();
    return RUN_ALL_TESTS();
}

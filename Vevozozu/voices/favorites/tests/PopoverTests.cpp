// The popover's model and its view offscreen, through the view's object tree.

#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/player-presenter/ReadNowOverlayGeometry.h"
#include "Vevozozu/player-views/tests/ViewFixture.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "Vevozozu/voices/favorites/LightningFavoritesPopoverWindow.h"
#include "Vevozozu/voices/favorites/tests/PopoverFixture.h"
#include "platform/desktop-testing/QuickItems.h"

using namespace vz;
using namespace vz::test;
using namespace vz::testing;

namespace {

using Kind = VoicePreviewActivityState::Kind;

TEST(LightningFavoritePreviewButtonTest, SymbolAndEnabledByActivity)
{
    // One case for a missing activity and one for each kind the button function handles. A new
    // kind needs a line here as well as in the switch.
    const struct {
        std::optional<VoicePreviewActivityState> activity;
        const char* symbol;
        bool enabled;
    } cases[] = {
        {std::nullopt, "play.fill", false},
        {VoicePreviewActivityState{Kind::generate, {}}, "play.fill", true},
        {VoicePreviewActivityState{Kind::ready, {}}, "play.fill", true},
        {VoicePreviewActivityState{Kind::waiting, {}}, "clock", false},
        {VoicePreviewActivityState{Kind::generating, {}}, "progress.indicator", false},
        {VoicePreviewActivityState{Kind::playing, {}}, "speaker.wave.2.fill", true},
        {VoicePreviewActivityState{Kind::failed, QStringLiteral("boom")}, "arrow.clockwise", true},
    };
    for (const auto& c : cases) {
        // Three cases share play.fill, so the trace narrows a failure down to the symbol and the
        // flag in the message tells the rest.
        SCOPED_TRACE(c.symbol);
        // The outer parentheses are needed: the preprocessor would otherwise split the macro's
        // argument at the comma inside the braces.
        EXPECT_EQ(lightningFavoritePreviewButton(c.activity),
                  (LightningFavoritePreviewButton{c.symbol, c.enabled}));
    }
}

// One item is changed step by step and earlier settings stay in place, so each expectation also
// checks which text wins over the others.
TEST(LightningFavoritePreviewButtonTest, HelpTextGivesTheReasonTheFailureOrTheInvitation)
{
    LightningVoiceFavoriteMenuItem item;
    item.voiceDisplayName = QStringLiteral("Sarah");
    item.previewActivityState = VoicePreviewActivityState{Kind::ready, {}};
    EXPECT_EQ(lightningFavoritePreviewHelpText(item),
              "Preview Sarah. The first preview generates a local clip; later previews replay it.");
    item.previewActivityState =
        VoicePreviewActivityState{Kind::failed, QStringLiteral("The engine stopped.")};
    EXPECT_EQ(lightningFavoritePreviewHelpText(item), "Retry Sarah. The engine stopped.");
    // The failed activity is still set here, which shows that the reason hides it.
    item.previewUnavailableReason = QStringLiteral("Not now.");
    EXPECT_EQ(lightningFavoritePreviewHelpText(item), "Not now.");
}

// The frame is centred on the anchor with a gap of 6. In the first case the anchor's centre is x =
// 620, less half of 340 gives 450, and its bottom edge 120 plus 6 gives 126.
TEST(LightningFavoritesPopoverFrameTest, UnderTheButtonAboveItWhenThereIsNoRoomAndOnItsScreen)
{
    const QList<QRectF> screens{QRectF(0, 0, 1440, 900), QRectF(1440, 0, 1280, 800)};
    const QSizeF size(340, 300);
    const struct {
        const char* name;
        QRectF anchor;
        // Below the second anchor the frame would span 826 to 1126 on a screen 900 high, so it
        // goes above: 800 - 6 - 300 = 494. The third would start at 30 - 170 = -140 and is held at
        // 0. The fourth would start at 2530, but the second screen ends at 2720, so 2720 - 340 =
        // 2380 is the furthest right it can start.
        QRectF frame;
    } cases[] = {
        {"centred under the button", QRectF(600, 100, 40, 20), QRectF(450, 126, 340, 300)},
        {"above it near the bottom", QRectF(600, 800, 40, 20), QRectF(450, 494, 340, 300)},
        {"kept inside the left edge", QRectF(10, 100, 40, 20), QRectF(0, 126, 340, 300)},
        {"kept on the second screen", QRectF(2680, 100, 40, 20), QRectF(2380, 126, 340, 300)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readNowAnchoredPopoverFrame(c.anchor, size, screens), c.frame);
    }
}

// The order of the bases matters: GuiFirst creates the application before PopoverState builds its
// objects. The view is a member of the derived class, so it is destroyed before the model it is
// bound to.
class PopoverView : public ::testing::Test, private GuiFirst, public PopoverState {
protected:
    PopoverView()
    {
        view.providesPlayer = false;
        view.moduleRoot = QStringLiteral("qrc:/qt/qml/Vevozozu/LightningFavorites/qml/");
        installLightningFavoritesPopoverViews(view.engine);
    }
    void load()
    {
        // A failed assertion leaves only load(), not the test that called it. The model is passed
        // as a plain QObject pointer, the type the variant has to hold for QML to read its
        // properties.
        ASSERT_TRUE(view.load(QStringLiteral("LightningFavoritesPopover.qml"),
                              {{QStringLiteral("model"), QVariant::fromValue<QObject*>(model.get())}}));
        // The width is fixed at the popover's 340, while the height is whatever the root item has
        // worked out from its content.
        view.window->resize(340, int(view.root->height()));
        view.settle();
    }
    QList<QQuickItem*> rows() { return view.items(QStringLiteral("lightningFavoriteRow")); }
    QQuickItem* inRow(int row, const char* name)
    {
        // The row is looked up again on each call, so rows rebuilt between two calls leave no old
        // item in use. The index must exist; tests that depend on the number of rows assert it
        // first.
        return vz::testing::findItem(rows().at(row), QString::fromLatin1(name));
    }
    QString text(QQuickItem* item)
    {
        // A missing item yields a text that no expectation uses, so the comparison fails with a
        // readable message instead of dereferencing null.
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    // An item folded to zero height counts as hidden even while its visible flag is set, and so
    // does one that was not found.
    bool shown(QQuickItem* item) { return item && item->isVisible() && item->height() > 0; }
    // Taken from the loaded view, so expected colours come from the same theme object that the
    // view draws with.
    ReadNowThemeColors* colors() { return view.root->property("colors").value<ReadNowThemeColors*>(); }

    ViewFixture view;
};

TEST_F(PopoverView, WithoutFavoritesOnlyAddingIsOffered)
{
    load();
    EXPECT_EQ(text(view.item("lightningFavoritesTitle")), "⚡ Favorites");
    EXPECT_TRUE(shown(view.item("lightningFavoritesEmpty")));
    EXPECT_EQ(text(view.item("lightningFavoritesEmpty")), "No ⚡ Favorites Yet");
    EXPECT_TRUE(shown(view.item("lightningFavoritesDivider")));
    EXPECT_TRUE(shown(view.item("lightningFavoritesAddCurrent")));
    // Adding is enabled because the current pair is not in the still empty list.
    EXPECT_TRUE(view.item("lightningFavoritesAddCurrent")->property("actionEnabled").toBool());
    EXPECT_FALSE(shown(view.item("lightningFavoritesEditFavorites")));
    EXPECT_TRUE(rows().isEmpty());
}

// The current voice in this fixture is af_sarah, so the added row reads Sarah and stands before
// the Emma row that was there already.
TEST_F(PopoverView, AddingTheCurrentPairShowsItFirstAndCurrent)
{
    favour({{kokoroID, QStringLiteral("bf_emma")}});
    load();
    view.click(view.item("lightningFavoritesAddCurrent"));
    EXPECT_EQ(dismissals, 0); // the popover stays open
    // The pair is now in the list, so it cannot be added a second time.
    EXPECT_FALSE(view.item("lightningFavoritesAddCurrent")->property("actionEnabled").toBool());
    ASSERT_EQ(rows().size(), 2);
    EXPECT_EQ(text(inRow(0, "lightningFavoriteVoiceName")), "Sarah");
    EXPECT_EQ(inRow(0, "lightningFavoriteCheckmark")->opacity(), 1.0);
    // The checkmark is hidden through its opacity and not its width, so the names of current and
    // other rows stay aligned.
    EXPECT_EQ(inRow(1, "lightningFavoriteCheckmark")->opacity(), 0.0);
    EXPECT_EQ(inRow(1, "lightningFavoriteCheckmark")->width(), 14.0); // the column keeps its width
    const QColor accent = colors()->accent();
    // The fill is the theme's accent with its alpha scaled by 0.18: an accent of alpha 1.0 gives a
    // fill of 0.18.
    EXPECT_EQ(inRow(0, "lightningFavoriteRowFill")->property("color").value<QColor>(),
              QColor::fromRgbF(accent.redF(), accent.greenF(), accent.blueF(), accent.alphaF() * 0.18));
    EXPECT_EQ(text(inRow(0, "lightningFavoriteEngine")), "Kokoro");
    EXPECT_TRUE(shown(view.item("lightningFavoritesEditFavorites")));
    EXPECT_FALSE(shown(view.item("lightningFavoritesEmpty")));
}

TEST_F(PopoverView, AFavoriteWhoseEngineIsGoneCannotBeChosenOrPreviewed)
{
    favour({{QStringLiteral("gone_engine"), QStringLiteral("v1")}});
    load();
    ASSERT_EQ(rows().size(), 1);
    // No catalogue knows this engine, so the row falls back on the names stored with the
    // favourite, which favour() sets to "Old " plus the voice and to "Gone Engine".
    EXPECT_EQ(text(inRow(0, "lightningFavoriteVoiceName")), "Old v1");
    EXPECT_EQ(text(inRow(0, "lightningFavoriteDetail")), "Missing engine");
    EXPECT_EQ(inRow(0, "lightningFavoriteVoiceName")->property("color").value<QColor>(),
              colors()->secondaryText());
    EXPECT_FALSE(inRow(0, "lightningFavoriteSelectButton")->property("enabled").toBool());
    QQuickItem* preview = inRow(0, "lightningFavoritePreviewButton");
    // The same pair that the button function returns for a row without any activity.
    EXPECT_EQ(preview->property("symbolName").toString(), "play.fill");
    EXPECT_FALSE(preview->property("buttonEnabled").toBool());
    const QVariantMap row = model->rows().at(0).toMap();
    EXPECT_EQ(row.value("previewHelp").toString(),
              "Gone Engine is no longer available. Remove it from ⚡ Favorites or reinstall the engine.");
    view.click(inRow(0, "lightningFavoriteSelectButton"));
    // select() dismisses whatever its outcome, so a count of 0 shows that the click on the
    // disabled button did not reach it.
    EXPECT_EQ(dismissals, 0);
}

TEST_F(PopoverView, AGeneratingRowCannotPreviewButCanBeSelected)
{
    favour({{kokoroID, QStringLiteral("bf_emma")}});
    load();
    // Only the browser state is set and no clip is really generated; the row has to pick this up
    // through the model's changed().
    state->voices().voicePreviewBrowser()->setGeneratingVoiceID(
        engineVoiceKey(kokoroID, QStringLiteral("bf_emma")));
    view.settle();
    QQuickItem* preview = inRow(0, "lightningFavoritePreviewButton");
    EXPECT_EQ(preview->property("symbolName").toString(), "progress.indicator");
    EXPECT_TRUE(shown(inRow(0, "lightningFavoriteProgress")));
    view.click(preview);
    EXPECT_TRUE(previews.empty());

    view.click(inRow(0, "lightningFavoriteSelectButton"), QPointF(100, 0));
    view.settle();
    // Selecting goes through although the preview button of the same row is disabled, and it
    // closes the popover once.
    EXPECT_EQ(state->voices().selectedVoiceID(), "bf_emma");
    EXPECT_EQ(dismissals, 1);
}

TEST_F(PopoverView, PreviewAndEditorButtonsReachTheirActions)
{
    favour({{kokoroID, QStringLiteral("ef_dora")}});
    load();
    view.click(inRow(0, "lightningFavoritePreviewButton"));
    // The preview is a spawned task. It gets its turn on the fixture's manual executor, so the
    // recorded list is read only after that has run until idle.
    executor.runUntilIdle();
    EXPECT_EQ(previews, (std::vector<QString>{"ef_dora"}));
    EXPECT_EQ(dismissals, 0);
    EXPECT_EQ(state->voices().selectedVoiceID(), "af_sarah"); // previewing selects nothing

    view.click(view.item("lightningFavoritesEditFavorites"));
    EXPECT_EQ(editorOpenings, 1);
}

TEST_F(PopoverView, OnlyRowsThatAreNotCurrentShowTheHoverFill)
{
    // The first favourite is the current voice and the second is not, so the loop expects the
    // hover fill on row 1 alone.
    favour({{kokoroID, QStringLiteral("af_sarah")}, {kokoroID, QStringLiteral("bf_emma")}});
    load();
    for (int row : {0, 1}) {
        QTest::mouseMove(view.window.get(),
                         view.centre(inRow(row, "lightningFavoriteSelectButton")) + QPoint(100, 0));
        view.settle();
        // The row number is added to the message, because both passes fail on this same line.
        EXPECT_EQ(inRow(row, "lightningFavoriteRowHover")->isVisible(), row == 1) << row;
    }
}

TEST_F(PopoverView, RowsFollowTheSelectedVoiceAndThePreviews)
{
    favour({{kokoroID, QStringLiteral("bf_emma")}});
    load();
    // The voice and the failure are both changed behind the model's back, through the service and
    // the browser state. The row can only follow if the model's constructor connected their
    // signals.
    state->services().voiceSelection->selectBackend(state->voices().selectedBackendID(),
                                                    QStringLiteral("bf_emma"));
    state->voices().voicePreviewBrowser()->setFailedMessages(
        {{engineVoiceKey(kokoroID, QStringLiteral("bf_emma")), QStringLiteral("No audio.")}});
    view.settle();
    EXPECT_EQ(inRow(0, "lightningFavoriteCheckmark")->opacity(), 1.0);
    EXPECT_EQ(inRow(0, "lightningFavoritePreviewButton")->property("symbolName").toString(),
              "arrow.clockwise");
    // Put together from "Retry ", the voice's name, a full stop with a space, and the failure
    // message set above.
    EXPECT_EQ(model->rows().at(0).toMap().value("previewHelp").toString(), "Retry Emma. No audio.");
}

} // namespace

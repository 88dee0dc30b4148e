// The "⚡ Favorites" editor: each row's status and buttons for its clip, the list's height, and the view
// offscreen, whose handle drags move rows and whose buttons preview, regenerate and remove.

#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/player-views/tests/ViewFixture.h"
#include "Vevozozu/voice-picker/UnifiedVoicePickerQtWindow.h"
#include "Vevozozu/voice-picker/detail/LightningFavoritesEditorModel.h"
#include "Vevozozu/voice-picker/tests/PickerFixture.h"
#include "platform/desktop-testing/QuickItems.h"

#include <QTest>

namespace vz::test {
namespace {

using Kind = VoicePreviewActivityState::Kind;
using Row = LightningFavoriteEditorRowPresentation;

// Runs Row::of() over one item per clip state. Each case lists what differs between states, and
// the two fields they share are filled in inside the loop.
TEST(EditorRows, StatusAndButtonsFollowTheClip)
{
    const QString play = QStringLiteral("play.circle");
    const struct {
        std::optional<VoicePreviewActivityState> activity;
        // In order: status text, symbol and colour role, the preview button's symbol and help,
        // then whether preview and regenerate are enabled. Generating alone turns regenerate off,
        // and a failed clip shows its own message as help.
        Row row;
    } cases[] = {
        {VoicePreviewActivityState{Kind::generate, {}},
         {"Generate", "waveform.badge.plus", "warning", "waveform.badge.plus",
          "Generate and play the saved voice preview.", true, true}},
        {VoicePreviewActivityState{Kind::ready, {}},
         {"Ready", "checkmark.circle", "progressStatus", play, "Play the saved voice preview.", true, true}},
        {VoicePreviewActivityState{Kind::waiting, {}},
         {"Waiting", "clock", "secondaryText", play, "This preview is queued to generate next.", true, true}},
        {VoicePreviewActivityState{Kind::generating, {}},
         {"Generating", "progress.indicator", "secondaryText", "progress.indicator",
          "Generating this preview now.", true, false}},
        {VoicePreviewActivityState{Kind::playing, {}},
         {"Playing", "speaker.wave.2.fill", "accent", "speaker.wave.2.fill",
          "Playing this saved voice preview.", true, true}},
        {VoicePreviewActivityState{Kind::failed, QStringLiteral("The engine stopped.")},
         {"Failed", "exclamationmark.triangle", "destructive", play, "The engine stopped.", true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.statusText.toStdString());
        LightningVoiceFavoriteMenuItem item;
        // With engine and voice both available and selectable, the clip's state alone decides the
        // result.
        item.isBackendAvailable = item.isVoiceAvailable = item.isVoiceSelectable = true;
        item.previewActivityState = c.activity;
        Row expected = c.row;
        expected.regenerateHelp = QStringLiteral("Regenerate and play the saved voice preview.");
        expected.titleRole = QStringLiteral("primaryText");
        EXPECT_EQ(Row::of(item), expected);
    }
}

// The engine is there but the voice is not marked available. The reason then replaces both help
// texts, both buttons are off, and the title takes the secondary colour.
TEST(EditorRows, AFavouriteWhoseVoiceIsGoneSaysWhyEverywhereAndCannotPreview)
{
    LightningVoiceFavoriteMenuItem item;
    item.isBackendAvailable = true;
    item.previewUnavailableReason = QStringLiteral("Emma is no longer available in Kokoro.");
    const Row row = Row::of(item);
    EXPECT_EQ(row.statusText, "No Preview");
    EXPECT_EQ(row.statusSymbol, "slash.circle");
    EXPECT_EQ(row.previewHelp, *item.previewUnavailableReason);
    EXPECT_EQ(row.regenerateHelp, *item.previewUnavailableReason);
    EXPECT_FALSE(row.previewEnabled);
    EXPECT_FALSE(row.regenerateEnabled);
    EXPECT_EQ(row.titleRole, "secondaryText");
}

TEST(EditorRows, TheListGrowsFiftyARowBetween150And360)
{
    // The values fit 28 + 50 per row, held between 150 and 360: 2 rows would be 128 and give 150,
    // 3 give 178, 6 give 328, and 7 would be 378 and give 360.
    for (const auto& [rows, height] : {std::pair{1, 150}, {2, 150}, {3, 178}, {6, 328}, {7, 360}, {20, 360}})
        EXPECT_EQ(LightningFavoritesEditorModel::listHeight(rows), height) << rows;
}

// Shows the favourites editor over the shared state. A test sets its favourites, calls load() and
// settle(), acts on items inside a row, then settles again before it reads the state or the view.
class EditorViewTest : public PickerTest {
public:
    void SetUp() override
    {
        view.providesPlayer = false;
        view.moduleRoot = QStringLiteral("qrc:/qt/qml/Vevozozu/VoicePicker/qml/");
        installVoicePickerViews(view.engine);
        // The base installs its recording player in model(), which these tests don't call, so the
        // same recorder is installed here.
        previewPlayer = [this](BackendVoiceOption voice, bool force) {
            return recordPickerPreview(&previews, std::move(voice), force);
        };
        editor =
            std::make_unique<LightningFavoritesEditorModel>(state(), voicePreviews(), [this] { ++closes; });
    }
    // Writes the list straight into the state without looking the voices up, so a favourite whose
    // voice does not exist, such as zz_gone, can be set up. The ID also serves as the saved voice
    // name.
    void favour(std::initializer_list<const char*> voices)
    {
        QList<LightningVoiceFavorite> list;
        for (const char* voice : voices)
            list.append(
                {kokoroID, QString::fromLatin1(voice), QStringLiteral("Kokoro"), QString::fromLatin1(voice)});
        state().voices().setLightningVoiceFavorites(list);
    }
    // Kept out of SetUp() so that a test can prepare the favourites and the selection before the
    // view is built.
    void load()
    {
        ASSERT_TRUE(view.load("LightningFavoritesEditorPopover.qml",
                              {{"model", QVariant::fromValue<QObject*>(editor.get())}}));
    }
    void settle()
    {
        // Work in the executor can change the view, and the view can queue more work, so a few
        // rounds let the two follow each other.
        for (int i = 0; i < 3; ++i) {
            executor.runUntilIdle();
            view.settle();
        }
    }
    QStringList order()
    {
        QStringList ids;
        for (const auto& favorite : state().voices().lightningVoiceFavorites())
            ids << favorite.voiceID;
        return ids;
    }
    // Finds a row by engine and voice instead of position, so it still finds the right one after a
    // drag. The result is null when the voice has no row.
    QQuickItem* rowItem(const char* voice)
    {
        const auto found = view.items(QStringLiteral("lightningFavoritesEditorRow.") +
                                      engineVoiceKey(kokoroID, QString::fromLatin1(voice)));
        return found.isEmpty() ? nullptr : found.first();
    }
    QQuickItem* inRow(const char* voice, const char* name)
    {
        return vz::testing::findItem(rowItem(voice), QString::fromLatin1(name));
    }

    vz::testing::ViewFixture view;
    std::unique_ptr<LightningFavoritesEditorModel> editor;
    int closes = 0;
};

TEST_F(EditorViewTest, NoFavouritesShowOnlyTheHeaderAndTheEmptyView)
{
    load();
    EXPECT_TRUE(view.item("lightningFavoritesEditorEmpty")->isVisible());
    // The empty view has its own size, narrower than the 560 of the list with rows.
    EXPECT_EQ(view.item("lightningFavoritesEditorEmpty")->size(), QSizeF(420, 160));
    EXPECT_EQ(view.item("lightningFavoritesEditorEmptyTitle")->property("text").toString(),
              "No ⚡ Favorites Yet");
    EXPECT_FALSE(view.item("lightningFavoritesEditorList")->isVisible());
    view.click(view.item("lightningFavoritesEditorClose"));
    EXPECT_EQ(closes, 1);
}

// Three favourites cover three cases at once: the current voice, one whose clip is being
// generated, and one whose voice is gone.
TEST_F(EditorViewTest, RowsShowTheirClipAndTheCurrentPairAndTheirButtonsAct)
{
    VoiceSelection::selectVoice(state(), QStringLiteral("af_sarah"));
    favour({"af_sarah", "bf_emma", "zz_gone"});
    // The browser state's generating ID is what the editor's row shows as well, so setting it here
    // is enough to make Emma's row read "Generating".
    state().voices().voicePreviewBrowser()->setGeneratingVoiceID(
        engineVoiceKey(kokoroID, QStringLiteral("bf_emma")));
    load();
    settle();
    QQuickItem* list = view.item("lightningFavoritesEditorList");
    ASSERT_TRUE(list && list->isVisible());
    // Three rows: 28 + 3 * 50 = 178.
    EXPECT_EQ(list->size(), QSizeF(560, 178));
    EXPECT_TRUE(inRow("af_sarah", "lightningFavoriteEditorSelected")->isVisible());
    EXPECT_FALSE(inRow("bf_emma", "lightningFavoriteEditorSelected")->isVisible());
    EXPECT_EQ(inRow("bf_emma", "lightningFavoriteEditorStatusText")->property("text").toString(),
              "Generating");
    // While a clip is generating the preview button stays enabled, and only a further regeneration
    // is blocked.
    EXPECT_TRUE(inRow("bf_emma", "lightningFavoriteEditorPreview")->isEnabled());
    EXPECT_FALSE(inRow("bf_emma", "lightningFavoriteEditorRegenerate")->isEnabled());
    EXPECT_EQ(inRow("zz_gone", "lightningFavoriteEditorStatusText")->property("text").toString(),
              "No Preview");
    EXPECT_FALSE(inRow("zz_gone", "lightningFavoriteEditorPreview")->isEnabled());

    view.click(inRow("af_sarah", "lightningFavoriteEditorPreview"));
    view.click(inRow("af_sarah", "lightningFavoriteEditorRegenerate"));
    settle();
    // Both buttons reach the same player: preview with force false, regenerate with force true, in
    // the order clicked.
    EXPECT_EQ(previews, (std::vector<std::pair<QString, bool>>{{"af_sarah", false}, {"af_sarah", true}}));

    // Removing the gone favourite: it can still be removed.
    view.click(inRow("zz_gone", "lightningFavoriteEditorRemove"));
    settle();
    EXPECT_EQ(order(), (QStringList{"af_sarah", "bf_emma"}));
    // Two rows would need 128, so the list stops at its least height of 150.
    EXPECT_EQ(list->height(), 150);
}

// Drags one handle down and then up again. The distances are whole rows of 50, so they change
// together with the row height.
TEST_F(EditorViewTest, DraggingAHandleMovesTheRow)
{
    favour({"af_sarah", "bf_emma", "am_adam"});
    load();
    settle();
    QQuickItem* handle = inRow("af_sarah", "lightningFavoriteEditorHandle");
    ASSERT_TRUE(handle);
    const QPoint from = view.centre(handle);
    QTest::mousePress(view.window.get(), Qt::LeftButton, {}, from);
    // The pointer moves in steps of 5 so that the view sees a drag under way instead of one jump.
    // 100 is two rows, which takes Sarah from the first place to the third.
    for (int dy = 5; dy <= 100; dy += 5)
        QTest::mouseMove(view.window.get(), from + QPoint(0, dy));
    QTest::mouseRelease(view.window.get(), Qt::LeftButton, {}, from + QPoint(0, 100));
    settle();
    EXPECT_EQ(order(), (QStringList{"bf_emma", "am_adam", "af_sarah"}));

    // And up again, one row.
    const QPoint last = view.centre(inRow("af_sarah", "lightningFavoriteEditorHandle"));
    // The start point was measured again after the first drag settled, since the handle moved with
    // its row. 50 up is one row, from the third place to the second.
    QTest::mousePress(view.window.get(), Qt::LeftButton, {}, last);
    for (int dy = 5; dy <= 50; dy += 5)
        QTest::mouseMove(view.window.get(), last - QPoint(0, dy));
    QTest::mouseRelease(view.window.get(), Qt::LeftButton, {}, last - QPoint(0, 50));
    settle();
    EXPECT_EQ(order(), (QStringList{"bf_emma", "af_sarah", "am_adam"}));
}

} // namespace
} // namespace vz::test

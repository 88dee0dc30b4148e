// The chooser's model: what it reads of the state as the state changes, and the choices started as tasks
// on the loop that the view does not wait for.

#include "Vevozozu/player-chrome/tests/ChromeFixture.h"

#include "Vevozozu/app-state/groups/PlaybackConflicts.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"

#include <QSignalSpy>

using namespace vz;
using namespace vz::testing;

namespace {

class Chooser : public ChromeTest {};

TEST_F(Chooser, FollowsTheWaitingReadTheAddedReadsAndTheTheme)
{
    // A chooser of the test's own, built on the fixture's state and not taken from the presenter,
    // so no panel is involved.
    ReadNowPlaybackConflictChooser chooser(state->conflicts(), state->look(), state->executor(), choices);
    EXPECT_EQ(chooser.previewText(), QString()); // nothing waiting: an empty line
    EXPECT_EQ(chooser.addedCount(), 0);
    EXPECT_TRUE(chooser.usesMaterial());
    QSignalSpy changed(&chooser, &ReadNowPlaybackConflictChooser::changed);

    state->conflicts().setPendingPlaybackConflictRequest(conflictRequest(QStringLiteral("The second read")));
    addAutomaticallyAdded(2);
    state->look().setReadNowOverlayBarTheme(ReadNowBarTheme::macDark);
    // Each of the three writes above signals once; the two added reads arrive as one list and
    // count as one change.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(chooser.previewText(), "The second read");
    EXPECT_EQ(chooser.addedCount(), 2);
    ASSERT_EQ(chooser.addedReads().size(), 2);
    EXPECT_EQ(chooser.addedReads()[1].toMap()[QStringLiteral("text")].toString(), "Added read 2");
    EXPECT_EQ(chooser.theme(), "macDark");
    EXPECT_FALSE(chooser.usesMaterial());
    EXPECT_FALSE(chooser.isPlatformNative());
}

TEST_F(Chooser, ChoicesRunOnTheLoopNotInline)
{
    ReadNowPlaybackConflictChooser chooser(state->conflicts(), state->look(), state->executor(), choices);
    chooser.addToPlaylist();
    chooser.playNow();
    chooser.cancel();
    // Nothing may be recorded before the loop turns: a choice made inline would already be in the
    // list here. Running the loop then has to keep the order of the calls.
    EXPECT_TRUE(choices->made.empty());
    executor.runUntilIdle();
    EXPECT_EQ(choices->made, (std::vector<std::string>{"add", "playNow", "cancel"}));
}

TEST_F(Chooser, PanelHeightGrowsWithUpToThreeAddedReads)
{
    // The first added read adds 68 to the bare 264, the second and third 38 each: 264 + 68 + 38 +
    // 38 = 408. Five reads stay at 408.
    const std::vector<std::pair<qsizetype, double>> cases{{0, 264}, {1, 332}, {2, 370}, {3, 408}, {5, 408}};
    for (const auto& [count, height] : cases)
        EXPECT_EQ(readNowPlaybackConflictPanelHeight(count), height) << count;
}

} // namespace

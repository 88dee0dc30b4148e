/*
 * Checks the queue that shows one notice at a time: what counts as a duplicate, how waiting
 * notices move up, and how one kind is withdrawn. The tests drive it through present(),
 * dismissOnScreen() and the withdrawal, then compare the notice on screen with those waiting.
 */
#include "Vevozozu/menu-bar/detail/MenuBarActionFeedbackQueue.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

using Kind = MenuBarActionFeedback::Kind;

const MenuBarActionFeedback readFailure{QStringLiteral("Couldn’t Read Clipboard"),
                                        QStringLiteral("The clipboard is empty."), Kind::readAction};
// Shares its kind with readFailure but not its text, so the queue has to treat it as a separate
// notice.
const MenuBarActionFeedback otherReadFailure{
    QStringLiteral("Couldn’t Start Book / Document Reading"),
    QStringLiteral("Choose the Book / Document app before starting Book / Document Reading."),
    Kind::readAction};
const MenuBarActionFeedback suspension{QStringLiteral("Book / Document Reading Paused"),
                                       QStringLiteral("The page did not turn."), Kind::bookReadingSuspension};

TEST(ActionFeedback, EqualOnlyWhenAllThreeFieldsAre)
{
    EXPECT_EQ(readFailure, readFailure);
    // A copy with just the kind changed, so the inequality can come from nothing else.
    MenuBarActionFeedback sameTextOtherKind = readFailure;
    sameTextOtherKind.kind = Kind::bookReadingSuspension;
    EXPECT_NE(readFailure, sameTextOtherKind);
}

TEST(ActionFeedback, NoticeOnScreenOrWaitingIsNotShownTwiceAndLaterOnesWait)
{
    MenuBarActionFeedbackQueue queue;
    std::vector<std::optional<MenuBarActionFeedback>> shown;
    queue.onScreenChanged = [&](const auto& f) { shown.push_back(f); };

    // The first goes on screen and its repeat is dropped; the third call waits, and its repeat is
    // dropped too.
    queue.present(readFailure);
    queue.present(readFailure);
    queue.present(otherReadFailure);
    queue.present(otherReadFailure);
    // Queuing a notice behind another does not change the screen, so the callback has run once for
    // four calls.
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(queue.onScreen(), readFailure);
    ASSERT_EQ(queue.waiting().size(), 1u);

    queue.dismissOnScreen();
    EXPECT_EQ(queue.onScreen(), otherReadFailure);
    queue.dismissOnScreen();
    EXPECT_FALSE(queue.onScreen());
    // The three calls carry the first notice, the second, and then an empty value as the screen
    // clears.
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_FALSE(shown.back());
}

TEST(ActionFeedback, WithdrawingSuspensionsKeepsReadActionNotices)
{
    MenuBarActionFeedbackQueue queue;
    queue.present(suspension);
    queue.present(readFailure);
    // Its text differs from the suspension on screen, so withdrawing has to go by kind and not by
    // equality.
    queue.present(
        MenuBarActionFeedback{QStringLiteral("Paused again"), QString(), Kind::bookReadingSuspension});
    queue.present(otherReadFailure);

    queue.withdrawBookReadingSuspensionFeedback();
    EXPECT_EQ(queue.onScreen(), readFailure); // the suspension on screen closed, the next came up
    // Of the three that waited, one moved up and the waiting suspension was removed, which leaves
    // one.
    ASSERT_EQ(queue.waiting().size(), 1u);
    EXPECT_EQ(queue.waiting().front(), otherReadFailure);

    queue.withdrawBookReadingSuspensionFeedback(); // a read-action notice on screen stays
    EXPECT_EQ(queue.onScreen(), readFailure);
}

} // namespace
} // namespace vz

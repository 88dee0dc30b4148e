/*
 * Stores what it is told and adds the more telling calls to a log, so a test can check both the
 * final state and the order of steps. Showing a chooser clears the notice and the reverse, so one
 * kind of content is set at a time. The callbacks run only when a test fires them.
 */
#pragma once
// A message panel without a windowing system: it keeps what the presenter set, lies on the screen its
// test gives it, and moves or closes as the user would.

#include "Vevozozu/player-chrome/detail/ReadNowPlaybackConflictChooser.h"
#include "Vevozozu/player-chrome/detail/ReadNowSharedMessagePanel.h"

#include <QStringList>

namespace vz::testing {

class FakeMessagePanel final : public ReadNowSharedMessagePanel {
public:
    explicit FakeMessagePanel(const QRectF& first) : currentFrame(first), firstFrame(first) {}

    QRectF frame() const override { return currentFrame; }
    // Does not report a move: only a drag does, which lets tests tell the presenter's own
    // placement from the user's.
    void setFrame(const QRectF& f, bool display) override
    {
        currentFrame = f;
        log << (display ? QStringLiteral("frame+display") : QStringLiteral("frame"));
    }
    std::optional<QRectF> screenVisibleFrame() const override { return screen; }
    void setSizeLimits(const QSizeF& min, const QSizeF& max) override
    {
        minimum = min;
        maximum = max;
    }
    void setLightAppearancePinned(bool pinned) override { lightPinned = pinned; }
    void showChooser(std::shared_ptr<ReadNowPlaybackConflictChooser> c) override
    {
        chooser = std::move(c);
        notice.reset();
        log << QStringLiteral("chooser");
    }
    // No measured height is offered, so sizes in these tests cannot come from rendered content.
    std::optional<double> chooserContentHeight() const override { return std::nullopt; }
    void showNotice(const MenuBarActionFeedback& feedback, ReadNowBarTheme theme,
                    const ReadNowActionNoticeLayout& layout, std::function<void()> acknowledge) override
    {
        chooser.reset();
        notice = feedback;
        noticeTheme = theme;
        noticeLayout = layout;
        onAcknowledge = std::move(acknowledge);
        log << QStringLiteral("notice ") + feedback.title;
    }
    void orderFrontRegardless() override
    {
        visible = true;
        log << QStringLiteral("front");
    }
    void orderOut() override
    {
        visible = false;
        log << QStringLiteral("out");
    }
    // Only logged: it leaves the visible flag alone and does not fire the closing callback, which
    // a test calls itself.
    void close() override { log << QStringLiteral("close"); }

    // The user drags it to `to`; the window system reports the move.
    void dragTo(const QPointF& to)
    {
        // Keeps the size. With y pointing up, the top left of a QRectF is the corner at the lower
        // left on screen.
        currentFrame.moveTopLeft(to);
        if (onDidMove)
            onDidMove();
    }

    QRectF currentFrame;
    QRectF firstFrame;
    std::optional<QRectF> screen;
    QSizeF minimum, maximum;
    bool lightPinned = false;
    bool visible = false;
    std::shared_ptr<ReadNowPlaybackConflictChooser> chooser;
    std::optional<MenuBarActionFeedback> notice;
    ReadNowBarTheme noticeTheme = ReadNowBarTheme::macOSPlain;
    std::optional<ReadNowActionNoticeLayout> noticeLayout;
    std::function<void()> onAcknowledge;
    QStringList log;
};

} // namespace vz::testing

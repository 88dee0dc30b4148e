#pragma once
// Shows the "Player hidden" reminder centred on where the player was, fitted into the screen the player
// was on, unless the user asked never to see it again; at most one reminder exists at a time. Frames are
// in the geometry module's bottom-left space; the window converts at its own edge.

#include "Vevozozu/player-presenter/ReadNowPlayerHiddenNoticePresenting.h"

#include <QList>
#include <QObject>
#include <QSizeF>
#include <functional>
#include <optional>

namespace vz {

class ReadNowPlayerHiddenNotice;

// The reminder's window: it may take the keyboard when clicked (so Escape reaches it), never activates
// the application when shown and is never the main window.
class ReadNowPlayerHiddenNoticePanel {
public:
    virtual ~ReadNowPlayerHiddenNoticePanel() = default;
    // The laid-out content's size: 360 wide, as tall as the wrapped text needs.
    virtual QSizeF fittingSize() const = 0;
    virtual void setFrame(const QRectF& frame) = 0;
    virtual void orderFrontRegardless() = 0;
    virtual void announce(const QString& text, int priority) = 0;
    // Orders the panel out and closes it.
    virtual void close() = 0;
};

class ReadNowPlayerHiddenNoticePresenter final : public QObject, public ReadNowPlayerHiddenNoticePresenting {
    Q_OBJECT
public:
    struct Windowing {
        // The screens' visible frames in the system's order, the main one first.
        std::function<QList<QRectF>()> visibleFrames;
        // Hosts the content; the panel owns it from then on.
        std::function<std::unique_ptr<ReadNowPlayerHiddenNoticePanel>(ReadNowPlayerHiddenNotice* content)>
            makePanel;
    };
    static constexpr int announcementPriority = 50;

    explicit ReadNowPlayerHiddenNoticePresenter(Windowing windowing, QObject* parent = nullptr);
    ~ReadNowPlayerHiddenNoticePresenter() override;

    void show(const QRectF& nearPlayerFrame, std::shared_ptr<PreferenceStore> defaults,
              bool ordersFront) override;
    void dismiss() override;

    ReadNowPlayerHiddenNoticePanel* panel() const { return m_panel.get(); }
    // The screen area a reminder for this player frame is fitted into.
    static QRectF screenArea(const QRectF& playerFrame, const QList<QRectF>& visibleFrames);
    // Centred on the player frame and fitted into `area`.
    static QRectF frame(const QSizeF& size, const QRectF& playerFrame, const QRectF& area);

private:
    Windowing m_windowing;
    std::unique_ptr<ReadNowPlayerHiddenNoticePanel> m_panel;
};

} // namespace vz

#pragma once
// What the action notice card shows: the notice's title and message unchanged, the player theme whose
// colours it takes, its measured geometry, and the OK that acknowledges it.

#include "Vevozozu/app-state/records/CaptureRecords.h"
#include "Vevozozu/app-state/records/PlayerLookRecords.h"
#include "Vevozozu/player-chrome/detail/ReadNowActionNoticeLayout.h"

#include <QObject>
#include <functional>

namespace vz {

class ReadNowActionNotice : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString theme READ theme CONSTANT)
    Q_PROPERTY(bool usesMaterial READ usesMaterial CONSTANT)
    Q_PROPERTY(double cardWidth READ cardWidth CONSTANT)
    Q_PROPERTY(double cardHeight READ cardHeight CONSTANT)
    Q_PROPERTY(double messageHeight READ messageHeight CONSTANT)

public:
    ReadNowActionNotice(MenuBarActionFeedback feedback, ReadNowBarTheme theme,
                        ReadNowActionNoticeLayout layout, std::function<void()> onAcknowledge);

    QString title() const { return m_feedback.title; }
    QString message() const { return m_feedback.message; }
    QString theme() const;
    bool usesMaterial() const;
    double cardWidth() const { return m_layout.size.width(); }
    double cardHeight() const { return m_layout.size.height(); }
    double messageHeight() const { return m_layout.messageHeight; }
    const MenuBarActionFeedback& feedback() const { return m_feedback; }

    // The OK button; once only, since the presenter moves on to other content.
    Q_INVOKABLE void acknowledge();

private:
    MenuBarActionFeedback m_feedback;
    ReadNowBarTheme m_theme;
    ReadNowActionNoticeLayout m_layout;
    std::function<void()> m_onAcknowledge;
};

} // namespace vz

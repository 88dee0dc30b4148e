/*
 * Decides whether a reminder is due, builds its content and panel, places the panel and keeps it
 * until it is dismissed. Showing closes the previous panel before the stored preference is
 * checked, so a suppressed call still removes an old reminder. The content reaches back through
 * two callbacks, one writing the preference and one dismissing through a weak pointer.
 */
#include "Vevozozu/player-chrome/detail/ReadNowPlayerHiddenNoticePresenter.h"

#include "Vevozozu/player-chrome/detail/ReadNowPlayerHiddenNotice.h"
#include "Vevozozu/player-chrome/detail/ReadNowSharedMessagePanel.h"
#include "platform/preferences/PreferenceStore.h"

#include <QPointer>

namespace vz {

ReadNowPlayerHiddenNoticePresenter::ReadNowPlayerHiddenNoticePresenter(Windowing windowing, QObject* parent)
    : QObject(parent), m_windowing(std::move(windowing))
{
}

ReadNowPlayerHiddenNoticePresenter::~ReadNowPlayerHiddenNoticePresenter()
{
    dismiss();
}

QRectF ReadNowPlayerHiddenNoticePresenter::screenArea(const QRectF& playerFrame,
                                                      const QList<QRectF>& visibleFrames)
{
    // The first frame that intersects wins, not the one with the largest overlap, so a player
    // straddling two screens gets the one listed earlier.
    for (const QRectF& visible : visibleFrames) {
        if (visible.intersects(playerFrame))
            return visible;
    }
    if (!visibleFrames.isEmpty())
        return visibleFrames.first();
    return QRectF(0, 0, 1024, 768);
}

QRectF ReadNowPlayerHiddenNoticePresenter::frame(const QSizeF& size, const QRectF& playerFrame,
                                                 const QRectF& area)
{
    QRectF centred(QPointF(), size);
    centred.moveCenter(playerFrame.center());
    return ReadNowSharedMessagePanel::fittedFrame(centred, area);
}

void ReadNowPlayerHiddenNoticePresenter::show(const QRectF& nearPlayerFrame,
                                              std::shared_ptr<PreferenceStore> defaults, bool ordersFront)
{
    dismiss();
    const QString key = QString::fromLatin1(readNowPlayerHiddenNoticeSuppressedKey);
    // A preference that was never stored counts as false, so the reminder shows.
    if (defaults && defaults->boolValue(key).value_or(false))
        return;
    if (!m_windowing.makePanel)
        return;

    QPointer<ReadNowPlayerHiddenNoticePresenter> self(this);
    auto* content = new ReadNowPlayerHiddenNotice(
        [defaults, key](bool suppress) {
            if (defaults)
                defaults->setBool(key, suppress);
        },
        [self] {
            if (self)
                self->dismiss();
        });
    std::unique_ptr<ReadNowPlayerHiddenNoticePanel> panel = m_windowing.makePanel(content);
    if (!panel)
        return;
    const QList<QRectF> screens = m_windowing.visibleFrames ? m_windowing.visibleFrames() : QList<QRectF>{};
    // The size comes from the panel itself, so the frame can be worked out only once the panel
    // hosts the content.
    panel->setFrame(frame(panel->fittingSize(), nearPlayerFrame, screenArea(nearPlayerFrame, screens)));
    m_panel = std::move(panel);
    if (ordersFront) {
        m_panel->orderFrontRegardless();
        m_panel->announce(ReadNowPlayerHiddenNotice::announcement(), announcementPriority);
    }
}

void ReadNowPlayerHiddenNoticePresenter::dismiss()
{
    // Moving the pointer out empties m_panel before close runs, so a dismiss called from within
    // close finds nothing to do. The panel is destroyed when this statement ends.
    if (auto panel = std::move(m_panel))
        panel->close();
}

} // namespace vz

/*
 * Keeps the reminder's tick box state and hands a changed tick or a dismissal to the callbacks
 * given at construction, either of which may be empty; a tick reaches its callback before the
 * change signal goes out.
 */
#include "Vevozozu/player-chrome/detail/ReadNowPlayerHiddenNotice.h"

namespace vz {

ReadNowPlayerHiddenNotice::ReadNowPlayerHiddenNotice(std::function<void(bool)> onSuppress,
                                                     std::function<void()> onDismiss, QObject* parent)
    : QObject(parent), m_onSuppress(std::move(onSuppress)), m_onDismiss(std::move(onDismiss))
{
}

void ReadNowPlayerHiddenNotice::setSuppressReminder(bool suppress)
{
    if (m_suppressReminder == suppress)
        return;
    m_suppressReminder = suppress;
    if (m_onSuppress)
        m_onSuppress(suppress);
    emit suppressReminderChanged();
}

void ReadNowPlayerHiddenNotice::dismiss()
{
    if (m_onDismiss)
        m_onDismiss();
}

} // namespace vz

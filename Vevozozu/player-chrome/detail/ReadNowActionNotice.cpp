/*
 * Supplies the notice card with its text, theme and measured sizes, all fixed at construction, and
 * passes on the OK press.
 */
#include "Vevozozu/player-chrome/detail/ReadNowActionNotice.h"

#include "Vevozozu/player-views/ReadNowBarTheme.h"

namespace vz {

ReadNowActionNotice::ReadNowActionNotice(MenuBarActionFeedback feedback, ReadNowBarTheme theme,
                                         ReadNowActionNoticeLayout layout,
                                         std::function<void()> onAcknowledge)
    : m_feedback(std::move(feedback)), m_theme(theme), m_layout(layout),
      m_onAcknowledge(std::move(onAcknowledge))
{
}

QString ReadNowActionNotice::theme() const
{
    return rawValue(m_theme);
}

bool ReadNowActionNotice::usesMaterial() const
{
    return readNowBarTheme::colorSource(m_theme) == ReadNowBarThemeColorSource::systemMatched;
}

void ReadNowActionNotice::acknowledge()
{
    // The callback is taken out before it runs, so a second or nested press finds it empty;
    // nothing here touches the object afterwards.
    if (auto acknowledged = std::exchange(m_onAcknowledge, {}))
        acknowledged();
}

} // namespace vz

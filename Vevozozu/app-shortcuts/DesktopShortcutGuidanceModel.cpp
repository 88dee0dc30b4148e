#include "Vevozozu/app-shortcuts/DesktopShortcutGuidanceModel.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vz {

DesktopShortcutGuidanceModel::DesktopShortcutGuidanceModel(AppState& state, QObject* parent)
    : QObject(parent), m_state(&state)
{
    Shortcuts& group = state.shortcuts();
    connect(&group, &Shortcuts::globalShortcutsAvailableChanged, this,
            &DesktopShortcutGuidanceModel::changed);
    connect(&group, &Shortcuts::currentDesktopChanged, this, &DesktopShortcutGuidanceModel::changed);
}

DesktopShortcutGuidance DesktopShortcutGuidanceModel::guidance() const
{
    return m_state ? DesktopShortcutGuidance::of(m_state->shortcuts()) : DesktopShortcutGuidance(true, {});
}

void DesktopShortcutGuidanceModel::copyCommands() const
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(commands());
}

} // namespace vz

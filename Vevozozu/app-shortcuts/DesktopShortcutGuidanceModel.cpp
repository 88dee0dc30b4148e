/*
 * Offers the guidance to views as properties that are worked out afresh on each read. Nothing is
 * cached: a change of availability or of the desktop's name only emits changed(), and the views
 * then read again.
 */
#include "Vevozozu/app-shortcuts/DesktopShortcutGuidanceModel.h"

#include "Vevozozu/app-state/groups/Shortcuts.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vz {

DesktopShortcutGuidanceModel::DesktopShortcutGuidanceModel(Shortcuts& shortcuts, QObject* parent)
    : QObject(parent), m_shortcuts(&shortcuts)
{
    connect(&shortcuts, &Shortcuts::globalShortcutsAvailableChanged, this,
            &DesktopShortcutGuidanceModel::changed);
    connect(&shortcuts, &Shortcuts::currentDesktopChanged, this, &DesktopShortcutGuidanceModel::changed);
}

DesktopShortcutGuidance DesktopShortcutGuidanceModel::guidance() const
{
    // Once the group is destroyed the pointer is null. The guidance then acts as if shortcuts
    // worked, so shown() is false and the title and instruction are empty.
    return m_shortcuts ? DesktopShortcutGuidance::of(*m_shortcuts) : DesktopShortcutGuidance(true, {});
}

void DesktopShortcutGuidanceModel::copyCommands() const
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(commands());
}

} // namespace vz

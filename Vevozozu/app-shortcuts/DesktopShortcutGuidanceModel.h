#pragma once
// The desktop's shortcut guidance for the views that show it (onboarding's last page, the getting-started
// page, the popover, the shortcut settings): the title, the instruction and the commands to bind, which
// can be selected and copied, following the state's shortcut group as it changes.

#include "Vevozozu/app-shortcuts/DesktopShortcutGuidance.h"

#include <QObject>
#include <QPointer>

namespace vz {

class Shortcuts;

class DesktopShortcutGuidanceModel : public QObject {
    Q_OBJECT
    // False where global shortcuts work: the views then show none of the guidance.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString instruction READ instruction NOTIFY changed)
    Q_PROPERTY(QString commands READ commands NOTIFY changed)

public:
    explicit DesktopShortcutGuidanceModel(Shortcuts& shortcuts, QObject* parent = nullptr);

    DesktopShortcutGuidance guidance() const;
    bool shown() const { return !guidance().globalShortcutsWork(); }
    QString title() const { return guidance().title(); }
    QString instruction() const { return guidance().instruction(); }
    QString commands() const { return guidance().commands(); }

    // The commands onto the clipboard, one a line.
    Q_INVOKABLE void copyCommands() const;

signals:
    void changed();

private:
    QPointer<Shortcuts> m_shortcuts;
};

} // namespace vz

#pragma once
// The page the large reading view shows when there is nothing to read: the two global shortcuts with
// their keys, or a way to set them, and what the tray icon looks like. Its rows follow the shortcut
// configuration and the status icon as they change; its one action opens the settings at the shortcuts.
// Main thread only.

#include "Vevozozu/app-shortcuts/DesktopShortcutGuidanceModel.h"
#include "VevozozuShortcutSupport/AppShortcutKind.h"
#include "VevozozuShortcutSupport/KeyboardShortcut.h"
#include "VevozozuShortcutSupport/KeyboardShortcutConfiguration.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <functional>
#include <variant>

namespace vz {

class PlayerLook;
class Shortcuts;
class StatusTexts;

struct HugeReadingGettingStartedContent {
    struct ShortcutRow {
        struct Assigned {
            QList<KeyboardShortcutKeycap> keycaps;
            bool operator==(const Assigned&) const = default;
        };
        struct NotSet {
            bool operator==(const NotSet&) const = default;
        };
        AppShortcutKind kind;
        std::variant<Assigned, NotSet> status;

        QString id() const { return AppShortcutKinds::rawValue(kind); }
        bool isAssigned() const { return std::holds_alternative<Assigned>(status); }
        QString title() const;
        // Also the row's accessibility hint.
        QString description() const;
        // "Read Selection, shortcut Control Shift R" or "Read Selection, not set".
        QString accessibilityLabel() const;
        bool operator==(const ShortcutRow&) const = default;
    };

    // One row per action, Read Selection first.
    QList<ShortcutRow> shortcutRows;

    static HugeReadingGettingStartedContent make(const KeyboardShortcutConfiguration& configuration);
    bool operator==(const HugeReadingGettingStartedContent&) const = default;
};

class HugeReadingGettingStartedModel : public QObject {
    Q_OBJECT
    // kind, title, description, assigned, keycaps (view entries), accessibilityLabel, setShortcutLabel.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool showsChangeShortcuts READ showsChangeShortcuts NOTIFY changed)
    Q_PROPERTY(QString statusIcon READ statusIcon NOTIFY changed)
    Q_PROPERTY(QString trayText READ trayText CONSTANT)
    // Where the desktop gives no global shortcuts the rows give way to the commands to bind.
    Q_PROPERTY(QObject* shortcutGuidance READ shortcutGuidance CONSTANT)

public:
    // What the page reads and asks: the shortcuts it lists, the tray icon it shows, and the status group
    // that takes the requested settings section.
    struct Groups {
        Shortcuts& shortcuts;
        PlayerLook& look;
        StatusTexts& status;
    };
    // `showReadNowBarSettingsWindow` shows the settings window at the requested section; none: the
    // application cannot show them.
    explicit HugeReadingGettingStartedModel(Groups groups,
                                            std::function<void()> showReadNowBarSettingsWindow = {},
                                            QObject* parent = nullptr);

    HugeReadingGettingStartedContent content() const;
    QVariantList rows() const;
    bool showsChangeShortcuts() const;
    QString statusIcon() const;
    static QString trayText();
    DesktopShortcutGuidanceModel* shortcutGuidance() { return &m_shortcutGuidance; }

    // Both buttons: the settings at their shortcuts, when the application can show them.
    Q_INVOKABLE void openShortcutSettings();
    // The keycap row's form for the width offered (as the shortcut editor decides it).
    Q_INVOKABLE int keycapRowForm(double offeredWidth, double fullWidth, double symbolOnlyWidth,
                                  bool allowsSymbolOnlyFallback, bool hasCompactLabel) const;

signals:
    void changed();

private:
    // The page may outlive the state at shutdown; it then shows and asks nothing.
    QPointer<Shortcuts> m_shortcuts;
    QPointer<PlayerLook> m_look;
    QPointer<StatusTexts> m_status;
    std::function<void()> m_showReadNowBarSettingsWindow;
    DesktopShortcutGuidanceModel m_shortcutGuidance;
};

} // namespace vz

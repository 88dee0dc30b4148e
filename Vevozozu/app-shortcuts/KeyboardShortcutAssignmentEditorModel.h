#pragma once
// The state of one shortcut assignment editor: which action records, the confirmation that waits before a
// shortcut moves from the other action, the note under each row and the message of a rejected candidate.
// It changes shortcuts only through the application's review and apply operations, and while it records
// it puts the application into recording mode, so that a press of an already registered hot key arrives
// here as a recording event instead of running its action. Its view (KeyboardShortcutAssignmentEditor.qml)
// reads `rows` and calls the invokables. Main thread.

#include "Vevozozu/app-shortcuts/detail/ShortcutAssignment.h"
#include "VevozozuShortcutSupport/KeyboardShortcutRecorderInterpreter.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <map>
#include <optional>

namespace vz {

class AppShortcuts;
class Shortcuts;
struct ShortcutRecordingEvent;

// The shortcut that is to move to `kind`, waiting for the user's word.
struct PendingShortcutConfirmation {
    AppShortcutKind kind;
    KeyboardShortcut candidate;
    ShortcutAssignmentReview review; // always a conflict
    QString id() const;
    bool operator==(const PendingShortcutConfirmation&) const = default;
};

class KeyboardShortcutAssignmentEditorModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool showsRecordingInstructions READ showsRecordingInstructions CONSTANT)
    Q_PROPERTY(bool hasPendingConfirmation READ hasPendingConfirmation NOTIFY changed)
    Q_PROPERTY(QString pendingConfirmationMessage READ pendingConfirmationMessage NOTIFY changed)
    Q_PROPERTY(double shortcutEditorWidth READ shortcutEditorWidth CONSTANT)
    Q_PROPERTY(double shortcutActionsWidth READ shortcutActionsWidth CONSTANT)
    Q_PROPERTY(QColor rejectedColor READ rejectedColor CONSTANT)
    Q_PROPERTY(QVariantList desktopCommands READ desktopCommands NOTIFY changed)
    Q_PROPERTY(QString desktopInstruction READ desktopInstruction NOTIFY changed)
    Q_PROPERTY(bool showsShortcutRows READ showsShortcutRows NOTIFY changed)

public:
    KeyboardShortcutAssignmentEditorModel(AppShortcuts& shortcuts, Shortcuts& shortcutGroup,
                                          QList<AppShortcutKind> kinds, bool showsRecordingInstructions,
                                          QObject* parent = nullptr);
    // Going away ends the application's recording mode.
    ~KeyboardShortcutAssignmentEditorModel() override;

    static constexpr double shortcutEditorWidth() { return 280; }
    static constexpr double shortcutActionsWidth() { return 20; }
    // The red of a rejected candidate (field outline, short label, message).
    static QColor rejectedColor() { return QColor(0xd7, 0x00, 0x15); }

    const QList<AppShortcutKind>& kinds() const { return m_kinds; }
    bool showsRecordingInstructions() const { return m_showsRecordingInstructions; }
    std::optional<AppShortcutKind> recordingKind() const { return m_recordingKind; }
    const std::optional<PendingShortcutConfirmation>& pendingConfirmation() const
    {
        return m_pendingConfirmation;
    }
    const std::map<AppShortcutKind, QString>& messagesByKind() const { return m_messagesByKind; }
    const std::optional<QString>& invalidRecordingMessage() const { return m_invalidRecordingMessage; }
    bool hasPendingConfirmation() const { return m_pendingConfirmation.has_value(); }
    QString pendingConfirmationMessage() const;

    // What each row shows; the view binds to these.
    QVariantList rows() const;
    // Where the desktop registers no global shortcuts for programs: each action's title and the command
    // line to bind in the desktop's keyboard settings instead ({title, command}); empty elsewhere.
    QVariantList desktopCommands() const;
    // Where this desktop binds them (its keyboard settings, or the compositor's configuration).
    QString desktopInstruction() const;
    // A page that only introduces the shortcuts (onboarding) shows no field for one the desktop would
    // never deliver; the settings keep showing them, as they are kept for a desktop that does.
    void setHidesUndeliveredShortcuts(bool hides);
    bool showsShortcutRows() const;

    void beginRecording(AppShortcutKind kind);
    void handleRecorderEvent(const KeyboardShortcutRecorderEvent& event);
    void handleRecordingEventChange(const std::optional<ShortcutRecordingEvent>& event);
    // By value: clearing the recording mode resets the recording event the candidate may come from.
    void handleRecordedCandidate(KeyboardShortcut candidate, AppShortcutKind kind);
    void commitShortcut(const KeyboardShortcut& shortcut, AppShortcutKind kind, bool confirmed);
    void confirmPendingMove(const PendingShortcutConfirmation& pending);
    void cancelPendingConfirmation();
    void resetToDefault(AppShortcutKind kind);
    void clearShortcut(AppShortcutKind kind);
    void endApplicationRecordingMode();
    // The view left the screen: its states start empty next time and recording mode ends.
    void viewDisappeared();

    static QString recordingStatusLabel(const QString& validationMessage);

    // The view's calls, by row.
    Q_INVOKABLE void beginRecordingRow(int row);
    Q_INVOKABLE void handleRecorderKey(int key, int modifiers, quint32 nativeScanCode);
    Q_INVOKABLE void resetRowToDefault(int row);
    Q_INVOKABLE void clearRow(int row);
    Q_INVOKABLE void confirmPendingMove();
    Q_INVOKABLE void cancelPendingMove() { cancelPendingConfirmation(); }
    // The keycap row's form for the width offered (a ShortcutKeycapRowForm as a number).
    Q_INVOKABLE int keycapRowForm(double offeredWidth, double fullWidth, double symbolOnlyWidth,
                                  bool allowsSymbolOnlyFallback, bool hasCompactLabel) const;

signals:
    void changed();

private:
    KeyboardShortcut shortcutOf(AppShortcutKind kind) const;
    void clearApplicationRecordingMode();
    std::optional<AppShortcutKind> kindOfRow(int row) const;

    AppShortcuts& m_shortcuts;
    Shortcuts& m_shortcutGroup;
    // The window may outlive the state at shutdown; going away then touches nothing.
    QPointer<Shortcuts> m_shortcutGroupAlive;
    QList<AppShortcutKind> m_kinds;
    bool m_showsRecordingInstructions;
    bool m_hidesUndeliveredShortcuts = false;
    std::optional<AppShortcutKind> m_recordingKind;
    std::optional<PendingShortcutConfirmation> m_pendingConfirmation;
    std::map<AppShortcutKind, QString> m_messagesByKind;
    std::optional<QString> m_invalidRecordingMessage;
};

} // namespace vz

#pragma once
// The reminder's content as its view binds to it: the texts, the "Don't show this again" box (unticked
// whenever a reminder is built) and the dismiss button.

#include <QObject>
#include <functional>

namespace vz {

inline constexpr const char* readNowPlayerHiddenNoticeSuppressedKey = "readNowPlayerHiddenNoticeSuppressed";

class ReadNowPlayerHiddenNotice : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(
        bool suppressReminder READ suppressReminder WRITE setSuppressReminder NOTIFY suppressReminderChanged)
public:
    ReadNowPlayerHiddenNotice(std::function<void(bool)> onSuppress, std::function<void()> onDismiss,
                              QObject* parent = nullptr);

    static QString title() { return QStringLiteral("Player hidden"); }
    static QString message()
    {
        return QStringLiteral(
            "Closing the player pauses reading. Use the tray icon to resume or show the player again.");
    }
    static QString announcement() { return title() + QStringLiteral(". ") + message(); }

    bool suppressReminder() const { return m_suppressReminder; }
    // Every change is stored at once; the reminder stays open.
    void setSuppressReminder(bool suppress);
    Q_INVOKABLE void dismiss();

signals:
    void suppressReminderChanged();

private:
    std::function<void(bool)> m_onSuppress;
    std::function<void()> m_onDismiss;
    bool m_suppressReminder = false;
};

} // namespace vz

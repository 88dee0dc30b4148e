#pragma once
// The Playlist window's removal and clear confirmation: the request waiting for the user's answer, with
// the words its sheet shows. The window model asks and carries out a confirmed request; the view shows
// this one and cancels it. Main thread only.

#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace vz {

class PlaylistRemovalConfirmation : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY changed)

public:
    struct Request {
        QUuid id;
        QSet<QUuid> itemIDs;
        QString title;
        QString message;
        bool isClear = false;
    };

    using QObject::QObject;

    // Asks to remove these items (none: nothing is asked); `onlyTitle` is the title of the only one.
    void askToRemove(QSet<QUuid> itemIDs, const QString& onlyTitle);
    // Asks to clear the Playlist of these items, `count` of them.
    void askToClear(QSet<QUuid> itemIDs, qsizetype count);
    // The confirmed request, no longer pending; none when nothing was asked.
    std::optional<Request> take();
    Q_INVOKABLE void cancel();

    const std::optional<Request>& request() const { return m_request; }
    bool pending() const { return m_request.has_value(); }
    QString title() const;
    QString message() const;
    QString confirmTitle() const;

signals:
    void changed();

private:
    std::optional<Request> m_request;
};

} // namespace vz

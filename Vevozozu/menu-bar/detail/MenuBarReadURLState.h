#pragma once
// The Read URL panel's state, shared by the popover's controller and its content: whether the panel
// replaces the popover's content and the address as typed; with the submit guard and the message each
// feedback shows.

#include "Vevozozu/app-state/records/CaptureRecords.h"

#include <QObject>
#include <QString>
#include <optional>

namespace vz {

class MenuBarReadURLState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    struct Message {
        QString title;
        QString detail;
        // Whether reading again can help, so the button offers "Retry"; otherwise it stays "Read" (an
        // untrusted certificate, an http address: the same address fails the same way).
        bool offersRetry = true;
        bool operator==(const Message&) const = default;
    };

    bool isPresented() const { return m_isPresented; }
    void setIsPresented(bool presented);
    const QString& address() const { return m_address; }
    void setAddress(const QString& address);

    // An address that is not blank, no request loading or starting playback, and pages can load at all
    // (not as root).
    bool canSubmit(const ReadURLFeedback& feedback) const;
    static std::optional<Message> message(const ReadURLFeedback& feedback);
    // "Retry" while a message that reading again can help is shown, else "Read".
    static QString submitTitle(const ReadURLFeedback& feedback);

signals:
    void isPresentedChanged();
    void addressChanged();

private:
    bool m_isPresented = false;
    QString m_address;
};

// The panel's status line while a request runs: "Loading article…", "Starting playback…", else empty.
QString menuBarReadURLBusyText(const ReadURLFeedback& feedback);

} // namespace vz

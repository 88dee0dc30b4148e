#pragma once
// One shortcut press handed from the helper to the application, and the acknowledgement the application
// writes back. JSON with sorted keys, upper-case UUIDs and ISO 8601 dates to the whole second.

#include "VevozozuShortcutSupport/AppShortcutKind.h"
#include "shared-identity/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

namespace vz {

struct ShortcutLaunchRequest {
    static constexpr int currentSchemaVersion = 1;

    int schemaVersion = currentSchemaVersion;
    QUuid id;
    AppShortcutKind action = AppShortcutKind::readSelection;
    QDateTime createdAt;
    std::optional<QDateTime> acknowledgedAt;

    // A new press: a fresh id, created now (to the whole second), not acknowledged.
    static ShortcutLaunchRequest make(AppShortcutKind action, const QDateTime& now);

    bool operator==(const ShortcutLaunchRequest&) const = default;
};

struct ShortcutLaunchAcknowledgement {
    QUuid requestID;
    QDateTime acknowledgedAt;
    bool operator==(const ShortcutLaunchAcknowledgement&) const = default;
};

struct ShortcutLaunchRequestError {
    QString description;
    bool operator==(const ShortcutLaunchRequestError&) const = default;
};

namespace ShortcutLaunchRequestCoding {

QByteArray encode(const ShortcutLaunchRequest& request);
QByteArray encode(const ShortcutLaunchAcknowledgement& acknowledgement);
Result<ShortcutLaunchRequest, ShortcutLaunchRequestError> decodeRequest(const QByteArray& data);
Result<ShortcutLaunchAcknowledgement, ShortcutLaunchRequestError>
decodeAcknowledgement(const QByteArray& data);

// "2026-03-01T09:30:05Z"; the decoder accepts exactly this form.
QString dateText(const QDateTime& date);
std::optional<QDateTime> dateFromText(const QString& text);
// A time truncated to the whole second, as it is stored.
QDateTime wholeSecond(const QDateTime& date);

} // namespace ShortcutLaunchRequestCoding
} // namespace vz

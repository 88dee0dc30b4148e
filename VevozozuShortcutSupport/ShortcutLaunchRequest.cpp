#include "VevozozuShortcutSupport/ShortcutLaunchRequest.h"

#include "platform/core/ExternalJson.h"
#include "platform/core/Identifiers.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <nlohmann/json.hpp>

namespace vz {

using Json = nlohmann::json;

ShortcutLaunchRequest ShortcutLaunchRequest::make(AppShortcutKind action, const QDateTime& now)
{
    ShortcutLaunchRequest request;
    request.id = newUuid();
    request.action = action;
    request.createdAt = ShortcutLaunchRequestCoding::wholeSecond(now);
    return request;
}

namespace ShortcutLaunchRequestCoding {
namespace {

ShortcutLaunchRequestError decodingError(const char* what)
{
    return {QStringLiteral("The shortcut request file could not be read: %1.").arg(QLatin1String(what))};
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

Result<Json, ShortcutLaunchRequestError> parseObject(const QByteArray& data)
{
    auto json = parseExternalJson(data);
    if (!json || !json->is_object())
        return fail(decodingError("it is not a JSON object"));
    return std::move(json).value();
}

std::optional<QString> stringField(const Json& json, const char* key)
{
    const auto found = json.find(key);
    if (found == json.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

} // namespace

QString dateText(const QDateTime& date)
{
    return wholeSecond(date).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u'Z';
}

std::optional<QDateTime> dateFromText(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    QDateTime date = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!date.isValid())
        return std::nullopt;
    date.setTimeSpec(Qt::UTC);
    return date;
}

QDateTime wholeSecond(const QDateTime& date)
{
    return QDateTime::fromSecsSinceEpoch(date.toSecsSinceEpoch(), Qt::UTC);
}

QByteArray encode(const ShortcutLaunchRequest& request)
{
    Json json; // sorted keys
    if (request.acknowledgedAt)
        json["acknowledgedAt"] = utf8(dateText(*request.acknowledgedAt));
    json["action"] = utf8(AppShortcutKinds::rawValue(request.action));
    json["createdAt"] = utf8(dateText(request.createdAt));
    json["id"] = utf8(uuidString(request.id));
    json["schemaVersion"] = request.schemaVersion;
    return QByteArray::fromStdString(json.dump(2));
}

QByteArray encode(const ShortcutLaunchAcknowledgement& acknowledgement)
{
    Json json;
    json["acknowledgedAt"] = utf8(dateText(acknowledgement.acknowledgedAt));
    json["requestID"] = utf8(uuidString(acknowledgement.requestID));
    return QByteArray::fromStdString(json.dump(2));
}

Result<ShortcutLaunchRequest, ShortcutLaunchRequestError> decodeRequest(const QByteArray& data)
{
    auto parsed = parseObject(data);
    if (!parsed)
        return fail(parsed.error());
    const Json& json = *parsed;
    ShortcutLaunchRequest request;
    const auto version = json.find("schemaVersion");
    if (version == json.end() || !version->is_number_integer())
        return fail(decodingError("its schema version is missing"));
    request.schemaVersion = version->get<int>();
    if (request.schemaVersion != ShortcutLaunchRequest::currentSchemaVersion)
        return request; // the caller refuses other schemas before reading further
    const auto id = stringField(json, "id");
    request.id = id ? parseUuid(*id) : QUuid();
    if (request.id.isNull())
        return fail(decodingError("its id is not a UUID"));
    const auto action = stringField(json, "action");
    const auto kind = action ? AppShortcutKinds::fromRawValue(*action) : std::nullopt;
    if (!kind)
        return fail(decodingError("its action names no shortcut"));
    request.action = *kind;
    const auto created = stringField(json, "createdAt");
    const auto createdAt = created ? dateFromText(*created) : std::nullopt;
    if (!createdAt)
        return fail(decodingError("its creation date is not an ISO 8601 date"));
    request.createdAt = *createdAt;
    if (const auto found = json.find("acknowledgedAt"); found != json.end() && !found->is_null()) {
        const auto acknowledged = found->is_string()
                                      ? dateFromText(QString::fromStdString(found->get<std::string>()))
                                      : std::nullopt;
        if (!acknowledged)
            return fail(decodingError("its acknowledgement date is not an ISO 8601 date"));
        request.acknowledgedAt = *acknowledged;
    }
    return request;
}

Result<ShortcutLaunchAcknowledgement, ShortcutLaunchRequestError>
decodeAcknowledgement(const QByteArray& data)
{
    auto parsed = parseObject(data);
    if (!parsed)
        return fail(parsed.error());
    const auto id = stringField(*parsed, "requestID");
    ShortcutLaunchAcknowledgement acknowledgement;
    acknowledgement.requestID = id ? parseUuid(*id) : QUuid();
    if (acknowledgement.requestID.isNull())
        return fail(decodingError("its request id is not a UUID"));
    const auto date = stringField(*parsed, "acknowledgedAt");
    const auto acknowledgedAt = date ? dateFromText(*date) : std::nullopt;
    if (!acknowledgedAt)
        return fail(decodingError("its acknowledgement date is not an ISO 8601 date"));
    acknowledgement.acknowledgedAt = *acknowledgedAt;
    return acknowledgement;
}

} // namespace ShortcutLaunchRequestCoding
} // namespace vz

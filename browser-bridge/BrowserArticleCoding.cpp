#include "browser-bridge/BrowserArticleCoding.h"

#include "platform/core/ExternalJson.h"
#include "platform/core/Identifiers.h"

namespace vz {

namespace {

using nlohmann::json;

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// Thrown inside this file only; every decoder turns it into its error.
struct DecodeFailure {
    QString reason;
};

[[noreturn]] void failDecode(const QString& reason)
{
    throw DecodeFailure{QStringLiteral("The data could not be read: ") + reason};
}

class ObjectReader {
public:
    ObjectReader(const json& value, QString path) : m_value(value), m_path(std::move(path))
    {
        if (!m_value.is_object())
            failDecode(m_path.isEmpty() ? QStringLiteral("the top level is not an object.")
                                        : QStringLiteral("\"%1\" is not an object.").arg(m_path));
    }

    QString keyPath(const char* key) const
    {
        const QString name = QString::fromLatin1(key);
        return m_path.isEmpty() ? name : m_path + u'.' + name;
    }

    const json& required(const char* key) const
    {
        const auto it = m_value.find(key);
        if (it == m_value.end())
            failDecode(QStringLiteral("the key \"%1\" is missing.").arg(keyPath(key)));
        return *it;
    }
    const json* optional(const char* key) const
    {
        const auto it = m_value.find(key);
        return it == m_value.end() || it->is_null() ? nullptr : &*it;
    }

    QString string(const char* key) const { return asString(required(key), key); }
    std::optional<QString> optionalString(const char* key) const
    {
        const json* value = optional(key);
        return value ? std::optional(asString(*value, key)) : std::nullopt;
    }
    bool boolean(const char* key) const
    {
        const json& value = required(key);
        if (!value.is_boolean())
            failDecode(QStringLiteral("\"%1\" is not a Boolean.").arg(keyPath(key)));
        return value.get<bool>();
    }
    std::optional<BrowserArticleSource> optionalSource(const char* key) const
    {
        const json* value = optional(key);
        if (!value)
            return std::nullopt;
        const auto source = browserArticleSourceFromRawValue(asString(*value, key));
        if (!source)
            failDecode(
                QStringLiteral("\"%1\" is not one of zen, chrome, firefox, safari.").arg(keyPath(key)));
        return source;
    }
    ObjectReader object(const char* key) const { return ObjectReader(required(key), keyPath(key)); }

private:
    QString asString(const json& value, const char* key) const
    {
        if (!value.is_string())
            failDecode(QStringLiteral("\"%1\" is not text.").arg(keyPath(key)));
        return QString::fromStdString(value.get_ref<const std::string&>());
    }

    const json& m_value;
    QString m_path;
};

BrowserArticlePayload readPayload(const ObjectReader& r)
{
    BrowserArticlePayload p;
    p.url = r.string("url");
    p.title = r.string("title");
    p.siteName = r.optionalString("siteName");
    p.contentHTML = r.string("contentHTML");
    p.textContent = r.string("textContent");
    p.tabTitle = r.optionalString("tabTitle");
    return p;
}

// The fields a request hands on to its envelope.
template <typename Record> void readQueuedFields(const ObjectReader& r, Record& record)
{
    record.requestID = r.optionalString("requestID");
    record.sourceBrowser = r.optionalSource("sourceBrowser");
    record.article = readPayload(r.object("article"));
}

template <typename Record> void putQueuedFields(json& object, const Record& record)
{
    object["article"] = toJson(record.article);
    if (record.requestID)
        object["requestID"] = utf8(*record.requestID);
    if (record.sourceBrowser)
        object["sourceBrowser"] = toJson(*record.sourceBrowser);
}

template <typename T, typename Read> Result<T, QString> decodeWith(const json& value, Read read)
{
    try {
        return read(ObjectReader(value, {}));
    } catch (const DecodeFailure& failure) {
        return fail(failure.reason);
    }
}

void putOptional(json& object, const char* key, const std::optional<QString>& value)
{
    if (value)
        object[key] = utf8(*value);
}

} // namespace

QString internetDateTime(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + u'Z';
}

QDateTime dateFromInternetDateTime(QStringView text)
{
    // yyyy-MM-ddTHH:mm:ssZ exactly: digits where digits go, the separators where they go.
    static constexpr char shape[] = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != qsizetype(sizeof shape - 1))
        return {};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool digitWanted = shape[i] == 'd';
        if (digitWanted ? !(text[i] >= u'0' && text[i] <= u'9') : text[i] != QLatin1Char(shape[i]))
            return {};
    }
    const QDate date = QDate::fromString(text.left(10).toString(), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(11, 8).toString(), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

json toJson(BrowserArticleSource source)
{
    return utf8(rawValue(source));
}

json toJson(const BrowserArticlePayload& payload)
{
    json object = {{"url", utf8(payload.url)},
                   {"title", utf8(payload.title)},
                   {"contentHTML", utf8(payload.contentHTML)},
                   {"textContent", utf8(payload.textContent)}};
    putOptional(object, "siteName", payload.siteName);
    putOptional(object, "tabTitle", payload.tabTitle);
    return object;
}

json toJson(const BrowserArticleReadRequest& request)
{
    json object = {{"type", utf8(request.type)}};
    putQueuedFields(object, request);
    return object;
}

json toJson(const BrowserArticleInboxEnvelope& envelope)
{
    json object = {{"id", utf8(uuidString(envelope.id))},
                   {"receivedAt", utf8(internetDateTime(envelope.receivedAt))}};
    putQueuedFields(object, envelope);
    return object;
}

json toJson(const BrowserArticleNativeResponse& response)
{
    json object = {{"ok", response.ok}, {"message", utf8(response.message)}};
    putOptional(object, "inboxID", response.inboxID);
    return object;
}

Result<BrowserArticleSource, QString> browserArticleSourceFromJson(const json& value)
{
    const auto source =
        value.is_string() ? browserArticleSourceFromRawValue(QString::fromStdString(value.get<std::string>()))
                          : std::nullopt;
    if (!source)
        return fail(QStringLiteral(
            "The data could not be read: the value is not one of zen, chrome, firefox, safari."));
    return *source;
}

Result<BrowserArticlePayload, QString> browserArticlePayloadFromJson(const json& value)
{
    return decodeWith<BrowserArticlePayload>(value, readPayload);
}

Result<BrowserArticleReadRequest, QString> browserArticleReadRequestFromJson(const json& value)
{
    return decodeWith<BrowserArticleReadRequest>(value, [](const ObjectReader& r) {
        BrowserArticleReadRequest request;
        request.type = r.string("type");
        readQueuedFields(r, request);
        return request;
    });
}

Result<BrowserArticleInboxEnvelope, QString> browserArticleInboxEnvelopeFromJson(const json& value)
{
    return decodeWith<BrowserArticleInboxEnvelope>(value, [](const ObjectReader& r) {
        BrowserArticleInboxEnvelope envelope;
        const QString id = r.string("id");
        envelope.id = parseUuid(id);
        if (envelope.id.isNull() && id != QLatin1StringView("00000000-0000-0000-0000-000000000000"))
            failDecode(QStringLiteral("\"id\" is not a UUID."));
        envelope.receivedAt = dateFromInternetDateTime(r.string("receivedAt"));
        if (!envelope.receivedAt.isValid())
            failDecode(QStringLiteral("\"receivedAt\" is not a date-time such as 2024-05-01T12:30:45Z."));
        readQueuedFields(r, envelope);
        return envelope;
    });
}

Result<BrowserArticleNativeResponse, QString> browserArticleNativeResponseFromJson(const json& value)
{
    return decodeWith<BrowserArticleNativeResponse>(value, [](const ObjectReader& r) {
        return BrowserArticleNativeResponse{r.boolean("ok"), r.string("message"),
                                            r.optionalString("inboxID")};
    });
}

Result<json, QString> parseBrowserArticleJson(QByteArrayView bytes)
{
    auto parsed = parseExternalJson(bytes);
    if (!parsed)
        return fail(QStringLiteral("The data could not be read: ") + parsed.error().reason + u'.');
    return std::move(parsed).value();
}

Result<BrowserArticleReadRequest, QString> decodeBrowserArticleReadRequest(QByteArrayView bytes)
{
    auto parsed = parseBrowserArticleJson(bytes);
    if (!parsed)
        return fail(parsed.error());
    return browserArticleReadRequestFromJson(*parsed);
}

Result<BrowserArticleInboxEnvelope, QString> decodeBrowserArticleInboxEnvelope(QByteArrayView bytes)
{
    auto parsed = parseBrowserArticleJson(bytes);
    if (!parsed)
        return fail(parsed.error());
    return browserArticleInboxEnvelopeFromJson(*parsed);
}

QByteArray compactJson(const json& value)
{
    return QByteArray::fromStdString(value.dump(-1, ' ', false, json::error_handler_t::replace));
}

} // namespace vz

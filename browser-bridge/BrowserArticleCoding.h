#pragma once
// The JSON forms of the bridge's records. Keys are the field names; absent optionals are left out;
// a missing required key, a value of the wrong JSON type, an unknown browser, an id that is not a UUID
// or a date not of the form 2024-05-01T12:30:45Z fails the whole decode; unknown keys are ignored.
// Which layout a caller writes (compact, or indented for inbox files) is the caller's choice.

#include "browser-bridge/BrowserArticleRecords.h"
#include "shared-identity/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <nlohmann/json.hpp>

namespace vz {

nlohmann::json toJson(BrowserArticleSource source);
nlohmann::json toJson(const BrowserArticlePayload& payload);
nlohmann::json toJson(const BrowserArticleReadRequest& request);
nlohmann::json toJson(const BrowserArticleInboxEnvelope& envelope);
nlohmann::json toJson(const BrowserArticleNativeResponse& response);

// Decoders of a parsed value; the error is a sentence naming the offending key.
Result<BrowserArticleSource, QString> browserArticleSourceFromJson(const nlohmann::json& json);
Result<BrowserArticlePayload, QString> browserArticlePayloadFromJson(const nlohmann::json& json);
Result<BrowserArticleReadRequest, QString> browserArticleReadRequestFromJson(const nlohmann::json& json);
Result<BrowserArticleInboxEnvelope, QString> browserArticleInboxEnvelopeFromJson(const nlohmann::json& json);
Result<BrowserArticleNativeResponse, QString>
browserArticleNativeResponseFromJson(const nlohmann::json& json);

// UTF-8 JSON text from another program, parsed by the rule for such text (platform/core/ExternalJson.h);
// the error says where the text stops being JSON, or that it nests too deeply.
Result<nlohmann::json, QString> parseBrowserArticleJson(QByteArrayView bytes);
Result<BrowserArticleReadRequest, QString> decodeBrowserArticleReadRequest(QByteArrayView bytes);
Result<BrowserArticleInboxEnvelope, QString> decodeBrowserArticleInboxEnvelope(QByteArrayView bytes);

// Compact UTF-8 text (no indentation). Text that is not valid UTF-8 cannot come from a QString, so
// this never fails.
QByteArray compactJson(const nlohmann::json& json);

// The envelope's date form: UTC, whole seconds, a trailing Z.
QString internetDateTime(const QDateTime& time);
QDateTime dateFromInternetDateTime(QStringView text); // invalid when not of that form

} // namespace vz

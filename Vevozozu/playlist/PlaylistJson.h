#pragma once
// Reading the Playlist's JSON objects. The getters throw DecodeError naming the key; decode() turns
// that into the Result the public readers return, so no exception leaves the library. A missing
// optional key and a null one both read as absent; unknown keys are never looked at.

#include "shared-identity/Result.h"

#include <QString>
#include <QUuid>
#include <optional>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace vz::playlist_json {

struct DecodeError {
    QString message;
};

void requireObject(const nlohmann::json& json, const char* what);
QString string(const nlohmann::json& json, const char* key);
std::optional<QString> optionalString(const nlohmann::json& json, const char* key);
// Upper or lower case hexadecimal digits.
QUuid uuid(const nlohmann::json& json, const char* key);
// A whole number in the signed 64-bit range; 3.0 counts as one, 3.5 does not.
qint64 integer(const nlohmann::json& json, const char* key);
double number(const nlohmann::json& json, const char* key);
std::optional<double> optionalNumber(const nlohmann::json& json, const char* key);
bool boolean(const nlohmann::json& json, const char* key);
std::optional<bool> optionalBoolean(const nlohmann::json& json, const char* key);
const nlohmann::json& array(const nlohmann::json& json, const char* key);
// The value of a key that is present and not null.
const nlohmann::json* present(const nlohmann::json& json, const char* key);

template <class Fn> auto decode(Fn&& fn) -> Result<std::invoke_result_t<Fn&>, QString>
{
    try {
        return fn();
    } catch (const DecodeError& error) {
        return fail(error.message);
    }
}

} // namespace vz::playlist_json

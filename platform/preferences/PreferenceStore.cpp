/*
 * Each typed getter fetches the variant through the subclass's virtual value() and unwraps it only
 * on a type match, so a missing key and a mismatch look alike.
 */
#include "platform/preferences/PreferenceStore.h"

namespace vz {

namespace {
template <typename T> std::optional<T> typed(const std::optional<PreferenceValue>& v)
{
    // The type is tested first because std::get throws on a mismatch; a stored true read as qint64
    // gives nullopt, not 1.
    if (v && std::holds_alternative<T>(*v))
        return std::get<T>(*v);
    return std::nullopt;
}
} // namespace

std::optional<bool> PreferenceStore::boolValue(const QString& key) const
{
    return typed<bool>(value(key));
}

std::optional<qint64> PreferenceStore::integerValue(const QString& key) const
{
    return typed<qint64>(value(key));
}

std::optional<double> PreferenceStore::doubleValue(const QString& key) const
{
    // Fetched once, so both type checks see the same value. An integer 3 gives 3.0; magnitudes
    // above 2^53 may round.
    const auto v = value(key);
    if (v && std::holds_alternative<qint64>(*v))
        return double(std::get<qint64>(*v));
    return typed<double>(v);
}

std::optional<QString> PreferenceStore::stringValue(const QString& key) const
{
    return typed<QString>(value(key));
}

std::optional<QStringList> PreferenceStore::stringListValue(const QString& key) const
{
    return typed<QStringList>(value(key));
}

std::optional<QByteArray> PreferenceStore::dataValue(const QString& key) const
{
    return typed<QByteArray>(value(key));
}

std::optional<QDateTime> PreferenceStore::dateValue(const QString& key) const
{
    return typed<QDateTime>(value(key));
}

void PreferenceStore::setDate(const QString& key, const QDateTime& v)
{
    // A null QDateTime is invalid too, so it also takes this path.
    if (!v.isValid()) {
        remove(key);
        return;
    }
    setValue(key, PreferenceValue(v));
}

} // namespace vz

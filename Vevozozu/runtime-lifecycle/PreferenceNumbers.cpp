#include "Vevozozu/runtime-lifecycle/PreferenceNumbers.h"

#include "platform/preferences/PreferenceStore.h"

#include <cmath>
#include <limits>

namespace vz::PreferenceNumbers {

double doubleValue(const PreferenceStore& store, const QString& key)
{
    auto value = store.value(key);
    if (!value)
        return 0;
    if (auto* d = std::get_if<double>(&*value))
        return *d;
    if (auto* i = std::get_if<qint64>(&*value))
        return double(*i);
    if (auto* b = std::get_if<bool>(&*value))
        return *b ? 1 : 0;
    if (auto* s = std::get_if<QString>(&*value)) {
        bool ok = false;
        const double parsed = s->trimmed().toDouble(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

qint64 integerValue(const PreferenceStore& store, const QString& key)
{
    auto value = store.value(key);
    if (!value)
        return 0;
    if (auto* i = std::get_if<qint64>(&*value))
        return *i;
    if (auto* s = std::get_if<QString>(&*value)) {
        bool ok = false;
        const qint64 parsed = s->trimmed().toLongLong(&ok);
        if (ok)
            return parsed;
    }
    const double d = doubleValue(store, key);
    if (!std::isfinite(d))
        return 0;
    if (d >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (d <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(d);
}

} // namespace vz::PreferenceNumbers

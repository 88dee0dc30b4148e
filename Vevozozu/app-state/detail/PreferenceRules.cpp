#include "Vevozozu/app-state/detail/PreferenceRules.h"

#include <algorithm>
#include <cmath>

namespace vz::PreferenceRules {

double normalized(double value, const NumberRule& rule)
{
    if (!std::isfinite(value))
        return rule.fallback;
    // Rounded first, then clamped. A step of 1/n is rounded as n-ths, so the result is the nearest double to
    // the decimal (0.6, not 0.6000000000000001) and normalising again changes nothing.
    double v = value;
    if (rule.step > 0) {
        const double perUnit = std::round(1.0 / rule.step);
        v = perUnit >= 1 && std::abs(perUnit * rule.step - 1.0) < 1e-12
                ? std::round(value * perUnit) / perUnit
                : std::round(value / rule.step) * rule.step;
    }
    return std::clamp(v, rule.lower, rule.upper);
}

double number(const PreferenceStore& store, const QString& key, const NumberRule& rule)
{
    const auto stored = store.doubleValue(key);
    return stored ? normalized(*stored, rule) : rule.fallback;
}

bool flag(const PreferenceStore& store, const QString& key, bool fallback)
{
    return store.boolValue(key).value_or(fallback);
}

QSet<QString> stringSet(const PreferenceStore& store, const QString& key)
{
    const auto list = store.stringListValue(key);
    return list ? QSet<QString>(list->begin(), list->end()) : QSet<QString>();
}

std::optional<QString>
storedName(PreferenceStore& store, const QString& key,
           std::initializer_list<std::pair<QLatin1StringView, QLatin1StringView>> rewrites)
{
    auto name = store.stringValue(key);
    if (!name)
        return std::nullopt;
    for (const auto& [old, current] : rewrites) {
        if (*name == old) {
            store.setString(key, QString(current));
            return QString(current);
        }
    }
    return name;
}

} // namespace vz::PreferenceRules

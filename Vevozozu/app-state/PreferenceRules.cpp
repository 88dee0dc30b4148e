#include "Vevozozu/app-state/PreferenceRules.h"

#include <algorithm>
#include <cmath>

namespace vz::PreferenceRules {

double normalized(double value, const NumberRule& rule)
{
    if (!std::isfinite(value))
        return rule.fallback;
    double v = std::clamp(value, rule.lower, rule.upper);
    if (rule.step > 0)
        v = std::clamp(std::round(v / rule.step) * rule.step, rule.lower, rule.upper);
    return v;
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

std::optional<QString> storedName(PreferenceStore& store, const QString& key,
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

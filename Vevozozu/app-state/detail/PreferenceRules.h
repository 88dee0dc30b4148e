#pragma once
// How the state reads its settings from the user preferences at start-up. A value of the wrong type reads
// as absent (the preference store's rule), so every reader falls back to the field's default. A number is
// normalised by one rule, applied identically when a setter writes it and when it is read here: a
// non-finite value becomes the default, then the clamp, then (for some) rounding to a step, halves away
// from zero. An enumeration is stored by case name; an unknown name reads as the default, and a few old
// names are read as their new case and rewritten in the preferences.

#include "Vevozozu/app-state/records/RawValues.h"
#include "platform/preferences/PreferenceStore.h"

#include <QSet>
#include <QString>
#include <initializer_list>
#include <utility>

namespace vz::PreferenceRules {

struct NumberRule {
    double fallback = 0;
    double lower = 0;
    double upper = 0;
    double step = 0; // 0: no rounding
};

double normalized(double value, const NumberRule& rule);
double number(const PreferenceStore& store, const QString& key, const NumberRule& rule);

bool flag(const PreferenceStore& store, const QString& key, bool fallback);
// The string list under the key as a set; absent or of another type gives an empty set.
QSet<QString> stringSet(const PreferenceStore& store, const QString& key);

// The stored name, after rewriting an old name to its case in the store.
std::optional<QString>
storedName(PreferenceStore& store, const QString& key,
           std::initializer_list<std::pair<QLatin1StringView, QLatin1StringView>> rewrites);

template <HasRawValues E>
E choice(PreferenceStore& store, const QString& key, E fallback,
         std::initializer_list<std::pair<QLatin1StringView, QLatin1StringView>> rewrites = {})
{
    const auto name = storedName(store, key, rewrites);
    if (!name)
        return fallback;
    return fromRawValue<E>(*name).value_or(fallback);
}

} // namespace vz::PreferenceRules

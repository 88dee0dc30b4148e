#pragma once
// Reading a preference as a number the way the settings of this area expect: numbers as they are, a
// numeric string parsed, a Boolean as 1 or 0, anything else (and an absent key) as 0.

#include <QString>
#include <QtGlobal>

namespace vz {
class PreferenceStore;
}

namespace vz::PreferenceNumbers {
double doubleValue(const PreferenceStore& store, const QString& key);
// Fractions truncate; values beyond the range saturate; non-finite values read as 0.
qint64 integerValue(const PreferenceStore& store, const QString& key);
} // namespace vz::PreferenceNumbers

#pragma once
// The names voices introduce themselves by in their previews, when the user gave one: engine identifier →
// (voice identifier → name), stored as a JSON object under "voicePreviewSpokenNameOverrides" and
// removed when empty. Kept normalised: names trimmed, no empty name, no engine without names.

#include <QHash>
#include <QString>
#include <optional>

namespace vz {

class PreferenceStore;

using SpokenNamesByVoice = QHash<QString, QString>;
using SpokenNameOverrides = QHash<QString, SpokenNamesByVoice>;

namespace SpokenNames {

inline const QString preferenceKey = QStringLiteral("voicePreviewSpokenNameOverrides");

// Trimmed of white space and new lines; nothing when that leaves nothing.
std::optional<QString> normalizedSpokenName(const QString& name);
SpokenNameOverrides normalizedSpokenNameOverrides(const SpokenNameOverrides& overrides);
// Equal after trimming, by the platform's case-insensitive comparison under the user's locale.
bool voicePreviewNamesMatch(const QString& a, const QString& b);

// Empty when nothing is stored or the value does not decode as an object of objects of strings.
SpokenNameOverrides load(const PreferenceStore& defaults);
// Normalises, then stores the whole map, or removes the key when nothing is left.
void save(const SpokenNameOverrides& overrides, PreferenceStore& defaults);

} // namespace SpokenNames
} // namespace vz

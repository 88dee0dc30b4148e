/*
 * Reads and writes a two-level map of names as JSON, passing it through one normalising step in
 * both directions. Loading is all or nothing: a single entry of the wrong type gives an empty map.
 * Saving an empty map removes the key, so an absent value and an empty map load the same.
 */
#include "Vevozozu/voices/catalog/SpokenNameOverrides.h"

#include "Vevozozu/voices/catalog/BackendVoiceOption.h"
#include "platform/preferences/PreferenceStore.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vz::SpokenNames {

std::optional<QString> normalizedSpokenName(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

SpokenNameOverrides normalizedSpokenNameOverrides(const SpokenNameOverrides& overrides)
{
    SpokenNameOverrides result;
    // Builds a new map and leaves the input alone. An engine with the names " Ann " and "  " keeps
    // just "Ann", and an engine with blank names alone is dropped.
    for (auto engine = overrides.cbegin(); engine != overrides.cend(); ++engine) {
        SpokenNamesByVoice names;
        for (auto voice = engine->cbegin(); voice != engine->cend(); ++voice)
            if (const auto name = normalizedSpokenName(*voice))
                names.insert(voice.key(), *name);
        if (!names.isEmpty())
            result.insert(engine.key(), names);
    }
    return result;
}

bool voicePreviewNamesMatch(const QString& a, const QString& b)
{
    return localizedCaseInsensitiveCompare(a.trimmed(), b.trimmed()) == 0;
}

SpokenNameOverrides load(const PreferenceStore& defaults)
{
    const auto data = defaults.dataValue(preferenceKey);
    if (!data)
        return {};
    // Bytes that do not parse give a null document, which the object test below also turns away.
    const QJsonDocument document = QJsonDocument::fromJson(*data);
    if (!document.isObject())
        return {};
    SpokenNameOverrides overrides;
    const QJsonObject engines = document.object();
    for (auto engine = engines.begin(); engine != engines.end(); ++engine) {
        // Returning here also discards the engines gathered so far, so callers never see part of a
        // stored map.
        if (!engine->isObject())
            return {};
        SpokenNamesByVoice names;
        const QJsonObject voices = engine->toObject();
        for (auto voice = voices.begin(); voice != voices.end(); ++voice) {
            if (!voice->isString())
                return {};
            names.insert(voice.key(), voice->toString());
        }
        overrides.insert(engine.key(), names);
    }
    // Normalised again on loading, so that a stored value with blank or untrimmed names still
    // meets the map's rules.
    return normalizedSpokenNameOverrides(overrides);
}

void save(const SpokenNameOverrides& overrides, PreferenceStore& defaults)
{
    const SpokenNameOverrides normalized = normalizedSpokenNameOverrides(overrides);
    if (normalized.isEmpty()) {
        defaults.remove(preferenceKey);
        return;
    }
    QJsonObject engines;
    for (auto engine = normalized.cbegin(); engine != normalized.cend(); ++engine) {
        QJsonObject voices;
        for (auto voice = engine->cbegin(); voice != engine->cend(); ++voice)
            voices.insert(voice.key(), *voice);
        engines.insert(engine.key(), voices);
    }
    // QJsonObject keeps its keys sorted, so the unspecified order of the hash does not reach the
    // stored bytes.
    defaults.setData(preferenceKey, QJsonDocument(engines).toJson(QJsonDocument::Compact));
}

} // namespace vz::SpokenNames

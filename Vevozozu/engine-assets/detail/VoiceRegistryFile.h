#pragma once
// What the saved-voice registries share: they are JSON arrays written by the voice import process, read
// whole (one bad entry fails the file), dates as ISO 8601 internet date-times, shown sorted by name in the
// user's locale, ignoring case, and read as outside input: a regular file below its store, never through
// a link, at most 16 MiB.

#include "Vevozozu/engine-assets/RegistryLoadIssue.h"
#include "platform/core/FileManager.h"
#include "shared-identity/Result.h"

#include <QByteArray>
#include <QDateTime>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

namespace vz::voiceregistry {

inline constexpr qint64 maximumRegistryBytes = 16 * 1024 * 1024;

// The top-level array, or the decoder's sentence for anything else.
Result<nlohmann::json, QString> parseArray(const QByteArray& bytes);
std::optional<QString> text(const nlohmann::json& entry, const char* key);
// "YYYY-MM-DDThh:mm:ss" and "Z" or "+hh:mm"; nothing else.
std::optional<QDateTime> internetDate(const nlohmann::json& entry, const char* key);
// Entry `index` of the array: an object whose texts and dates fill the fields, and whose file path
// (`relativePath`, one of the texts) stays below its folder. The first thing wrong is the error.
std::optional<QString> readEntry(const nlohmann::json& entry, qsizetype index,
                                 std::initializer_list<std::pair<const char*, QString*>> texts,
                                 std::initializer_list<std::pair<const char*, QDateTime*>> dates,
                                 const QString* relativePath);
QString entryProblem(qsizetype index, const QString& what);

// Every entry with the fields both registries share (id, backendID, displayName, assetRelativePath,
// createdAt, updatedAt), then what `more` reads of the entry; the first problem fails the whole array.
// `opensAssetPath`: the registry's file opens the asset path, which must then stay below its folder; a
// registry that only carries the path takes it as text.
template <typename Voice>
Result<std::vector<Voice>, QString>
decodeVoices(const QByteArray& bytes,
             const std::function<std::optional<QString>(const nlohmann::json&, qsizetype, Voice&)>& more = {},
             bool opensAssetPath = true)
{
    auto json = parseArray(bytes);
    if (!json)
        return fail(json.error());
    std::vector<Voice> voices;
    qsizetype index = 0;
    for (const auto& entry : *json) {
        Voice voice;
        if (auto problem = readEntry(entry, index,
                                     {{"id", &voice.id},
                                      {"backendID", &voice.backendID},
                                      {"displayName", &voice.displayName},
                                      {"assetRelativePath", &voice.assetRelativePath}},
                                     {{"createdAt", &voice.createdAt}, {"updatedAt", &voice.updatedAt}},
                                     opensAssetPath ? &voice.assetRelativePath : nullptr))
            return fail(*problem);
        if (more)
            if (auto problem = more(entry, index, voice))
                return fail(*problem);
        voices.push_back(std::move(voice));
        ++index;
    }
    return voices;
}

// Stable: names equal but for case keep their order in the file.
template <typename Voice> void sortForDisplay(std::vector<Voice>& voices)
{
    std::stable_sort(voices.begin(), voices.end(), [](const Voice& a, const Voice& b) {
        return QString::localeAwareCompare(a.displayName.toCaseFolded(), b.displayName.toCaseFolded()) < 0;
    });
}

// No file: no values, no issue. A file that does not read or decode: no values and the issue.
template <typename Voice>
RegistryLoadResult<Voice>
load(const FileManaging& files, const QString& path, const QString& storeRoot, const QString& label,
     const std::function<Result<std::vector<Voice>, QString>(const QByteArray&)>& decode)
{
    if (!files.fileExists(path) && !files.attributes(path))
        return {};
    const auto issue = [&](const QString& message) {
        return RegistryLoadResult<Voice>{{}, RegistryLoadIssue{label, path, message}};
    };
    auto bytes = files.contents(path, maximumRegistryBytes, storeRoot);
    if (!bytes)
        return issue(bytes.error());
    auto voices = decode(*bytes);
    if (!voices)
        return issue(voices.error());
    sortForDisplay(*voices);
    return {std::move(voices).value(), std::nullopt};
}

} // namespace vz::voiceregistry

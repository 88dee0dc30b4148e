#pragma once
// The stored forms of a read's source: ContentSource as its raw text and ReadSourceContext as a JSON
// object ("bundleID", "displayName", "activeTitle" left out when absent), plus the label shown for a
// source context.

#include "Vevozozu/chunking/PendingPlaybackConflictRequest.h"
#include "shared-identity/Result.h"

#include <QHashFunctions>
#include <QString>
#include <optional>

#include <nlohmann/json.hpp>

namespace vz {

// The case name ("typedText", "clipboard", ..., "bookDocument").
QString contentSourceRawValue(ContentSource source);
// "Typed Text", "Clipboard", ..., "Book/Doc": the name a source is shown by.
QString contentSourceName(ContentSource source);
// No value for any other text, letter case included.
std::optional<ContentSource> contentSourceFromRawValue(const QString& rawValue);

inline size_t qHash(ContentSource source, size_t seed = 0)
{
    return ::qHash(contentSourceRawValue(source), seed);
}
size_t qHash(const ReadSourceContext& context, size_t seed = 0);

// displayName trimmed of white space and line breaks; when nothing is left, bundleID as stored.
QString displayLabel(const ReadSourceContext& context);
// The name a source is shown by: for the one browser whose windows are told apart by title, the title
// trimmed when one is left; otherwise the display label.
QString sourceLabel(const ReadSourceContext& context);

// The key that groups History rows by the application they came from: the bundle identifier trimmed
// and lower-cased, then "|app"; for the one browser whose windows are told apart by title, "|title|"
// and the title with its white space collapsed, lower-cased, when one is left.
QString sourceGroupingKey(const QString& bundleID, const std::optional<QString>& activeTitle);

nlohmann::ordered_json toJson(const ReadSourceContext& context);
// "bundleID" and "displayName" must be strings; "activeTitle" may be missing or null; other keys are
// ignored. The error is a sentence naming what was wrong.
Result<ReadSourceContext, QString> readSourceContextFromJson(const nlohmann::json& json);

} // namespace vz

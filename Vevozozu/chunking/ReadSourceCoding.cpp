/*
 * Turns content sources and source contexts into their stored forms and back, and derives the
 * labels and the grouping key shown or used for them. Raw texts are looked up in one table in both
 * directions, so writing and reading cannot drift apart. Reading a context checks each field in
 * turn and returns the first error, so a caller gets either a complete context or one message.
 */
#include "Vevozozu/chunking/ReadSourceCoding.h"

#include <array>

namespace vz {

namespace {

// These texts are stored, so changing a spelling makes values saved with the old one come back as
// no value. A source missing here would get an empty raw text.
constexpr std::array<std::pair<ContentSource, const char*>, 9> rawValues{{
    {ContentSource::typedText, "typedText"},
    {ContentSource::clipboard, "clipboard"},
    {ContentSource::selectedText, "selectedText"},
    {ContentSource::browserArticle, "browserArticle"},
    {ContentSource::webArticle, "webArticle"},
    {ContentSource::pdf, "pdf"},
    {ContentSource::epub, "epub"},
    {ContentSource::ocr, "ocr"},
    {ContentSource::bookDocument, "bookDocument"},
}};

Result<QString, QString> requiredString(const nlohmann::json& json, const char* key)
{
    const auto it = json.find(key);
    if (it == json.end())
        return fail(QStringLiteral("No value associated with key \"%1\".").arg(QLatin1String(key)));
    if (!it->is_string())
        return fail(QStringLiteral("Expected a string for key \"%1\".").arg(QLatin1String(key)));
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

QString contentSourceRawValue(ContentSource source)
{
    for (const auto& [value, raw] : rawValues)
        if (value == source)
            return QString::fromLatin1(raw);
    return {};
}

std::optional<ContentSource> contentSourceFromRawValue(const QString& rawValue)
{
    for (const auto& [value, raw] : rawValues)
        if (rawValue == QLatin1String(raw))
            return value;
    return std::nullopt;
}

size_t qHash(const ReadSourceContext& context, size_t seed)
{
    // Mixing in whether a title exists gives an absent title and an empty one different input, as
    // the two are different contexts.
    seed = qHashMulti(seed, context.bundleID, context.displayName, context.activeTitle.has_value());
    return context.activeTitle ? ::qHash(*context.activeTitle, seed) : seed;
}

QString displayLabel(const ReadSourceContext& context)
{
    const QString name = context.displayName.trimmed();
    return name.isEmpty() ? context.bundleID : name;
}

QString sourceLabel(const ReadSourceContext& context)
{
    // Each page of this browser is its own source: its window title names the page.
    if (context.bundleID.trimmed().toLower() == QLatin1String("app.zen-browser.zen") && context.activeTitle) {
        const QString title = context.activeTitle->trimmed();
        // A blank title falls through to the display label, so the result is not an empty line
        // while the context has a name.
        if (!title.isEmpty())
            return title;
    }
    return displayLabel(context);
}

QString sourceGroupingKey(const QString& bundleID, const std::optional<QString>& activeTitle)
{
    const QString identifier = bundleID.trimmed().toLower();
    if (identifier == QLatin1String("app.zen-browser.zen") && activeTitle) {
        // Collapsing white space and case makes "  My   Page " and "my page" one group. The
        // "|title|" and "|app" parts keep a page apart from the application as a whole, even for
        // the same identifier.
        const QString title = activeTitle->simplified().toLower();
        if (!title.isEmpty())
            return identifier + QStringLiteral("|title|") + title;
    }
    return identifier + QStringLiteral("|app");
}

nlohmann::ordered_json toJson(const ReadSourceContext& context)
{
    nlohmann::ordered_json json;
    // An ordered object keeps the keys in the order they are set, so equal contexts are written
    // alike.
    json["bundleID"] = context.bundleID.toStdString();
    json["displayName"] = context.displayName.toStdString();
    if (context.activeTitle)
        json["activeTitle"] = context.activeTitle->toStdString();
    return json;
}

Result<ReadSourceContext, QString> readSourceContextFromJson(const nlohmann::json& json)
{
    if (!json.is_object())
        return fail(QStringLiteral("Expected a source context object."));
    auto bundleID = requiredString(json, "bundleID");
    if (!bundleID)
        return fail(bundleID.error());
    auto displayName = requiredString(json, "displayName");
    if (!displayName)
        return fail(displayName.error());
    ReadSourceContext context{std::move(bundleID).value(), std::move(displayName).value(), std::nullopt};
    if (const auto title = json.find("activeTitle"); title != json.end() && !title->is_null()) {
        if (!title->is_string())
            return fail(QStringLiteral("Expected a string for key \"activeTitle\"."));
        // An empty string is kept as a present but empty title; only a missing key or null leaves
        // the title absent.
        context.activeTitle = QString::fromStdString(title->get<std::string>());
    }
    return context;
}

QString contentSourceName(ContentSource source)
{
    // With no default label, a compiler that checks switches over enums can point out a newly
    // added source that has no name here. A value outside the enumerators gets an empty string.
    switch (source) {
    case ContentSource::typedText:
        return QStringLiteral("Typed Text");
    case ContentSource::clipboard:
        return QStringLiteral("Clipboard");
    case ContentSource::selectedText:
        return QStringLiteral("Selected Text");
    case ContentSource::browserArticle:
        return QStringLiteral("Browser Article");
    case ContentSource::webArticle:
        return QStringLiteral("Web Article");
    case ContentSource::pdf:
        return QStringLiteral("PDF");
    case ContentSource::epub:
        return QStringLiteral("EPUB");
    case ContentSource::ocr:
        return QStringLiteral("OCR Capture");
    case ContentSource::bookDocument:
        return QStringLiteral("Book/Doc");
    }
    return {};
}

} // namespace vz

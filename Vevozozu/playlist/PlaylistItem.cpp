#include "Vevozozu/playlist/PlaylistItem.h"

#include "Vevozozu/chunking/ReadSourceCoding.h"
#include "Vevozozu/playlist/Hashing.h"
#include "Vevozozu/playlist/PlaylistJson.h"
#include "platform/core/Identifiers.h"

#include <algorithm>
#include <stdexcept>

namespace vz {

namespace pj = playlist_json;

namespace {

void sortSegments(QList<PlaylistSegment>& segments)
{
    std::stable_sort(segments.begin(), segments.end(),
                     [](const PlaylistSegment& a, const PlaylistSegment& b) { return a.order < b.order; });
}

std::string loadedText(const PlaylistText& text)
{
    auto loaded = text.load();
    if (!loaded)
        throw std::runtime_error(loaded.error().description().toStdString());
    return loaded->toStdString();
}

} // namespace

nlohmann::ordered_json PlaylistSegment::toJson() const
{
    nlohmann::ordered_json json;
    json["id"] = uuidString(id).toStdString();
    json["order"] = order;
    json["fullText"] = loadedText(fullText);
    if (originalSourceText)
        json["originalSourceText"] = loadedText(*originalSourceText);
    json["estimatedDurationSeconds"] = estimatedDurationSeconds;
    return json;
}

Result<PlaylistSegment, QString> PlaylistSegment::fromJson(const nlohmann::json& json)
{
    return pj::decode([&] {
        pj::requireObject(json, "a segment");
        const auto original = pj::optionalString(json, "originalSourceText");
        return PlaylistSegment{pj::uuid(json, "id"), pj::integer(json, "order"), pj::string(json, "fullText"),
                               original ? std::optional<PlaylistText>(*original) : std::nullopt,
                               pj::number(json, "estimatedDurationSeconds")};
    });
}

size_t qHash(const PlaylistSegment& segment, size_t seed)
{
    seed = qHashMulti(seed, segment.id, segment.order, segment.fullText);
    seed = detail::hashOptional(segment.originalSourceText, seed);
    return ::qHash(segment.estimatedDurationSeconds, seed);
}

std::optional<PlaylistItem> PlaylistItem::make(const QUuid& id, qint64 order, const QString& title,
                                               ContentSource source,
                                               const std::optional<ReadSourceContext>& sourceContext,
                                               const QDateTime& createdAt, QList<PlaylistSegment> segments)
{
    if (segments.isEmpty())
        return std::nullopt;
    sortSegments(segments);
    return PlaylistItem(Fields{id, title, source, sourceContext, createdAt, std::move(segments)}, order);
}

PlaylistItem PlaylistItem::appending(const PlaylistSegment& segment) const
{
    Fields fields = *m_fields;
    fields.segments.append(segment);
    sortSegments(fields.segments);
    return PlaylistItem(std::move(fields), m_order);
}

PlaylistItem PlaylistItem::updatingSegment(const QUuid& segmentID, double estimatedDurationSeconds) const
{
    Fields fields = *m_fields;
    for (auto& segment : fields.segments)
        if (segment.id == segmentID)
            segment.estimatedDurationSeconds = estimatedDurationSeconds;
    return PlaylistItem(std::move(fields), m_order);
}

PlaylistItem PlaylistItem::withOrder(qint64 order) const
{
    PlaylistItem moved = *this;
    moved.m_order = order;
    return moved;
}

QString PlaylistItem::sourceLabel() const
{
    if (source() == ContentSource::bookDocument)
        return QStringLiteral("Book/Doc");
    if (source() == ContentSource::ocr)
        return QStringLiteral("OCR");
    if (sourceContext())
        return displayLabel(*sourceContext());
    return contentSourceName(source());
}

nlohmann::ordered_json PlaylistItem::toJson() const
{
    nlohmann::ordered_json json;
    json["id"] = uuidString(id()).toStdString();
    json["order"] = order();
    json["title"] = title().toStdString();
    json["source"] = contentSourceRawValue(source()).toStdString();
    if (sourceContext())
        json["sourceContext"] = vz::toJson(*sourceContext());
    json["createdAt"] = secondsSinceReferenceDate(createdAt());
    auto segments = nlohmann::ordered_json::array();
    for (const auto& segment : this->segments())
        segments.push_back(segment.toJson());
    json["segments"] = std::move(segments);
    return json;
}

Result<PlaylistItem, QString> PlaylistItem::fromJson(const nlohmann::json& json)
{
    return pj::decode([&] {
        pj::requireObject(json, "a Playlist item");
        const QString rawSource = pj::string(json, "source");
        const auto source = contentSourceFromRawValue(rawSource);
        if (!source)
            throw pj::DecodeError{QStringLiteral("Cannot read a source from \"%1\".").arg(rawSource)};
        std::optional<ReadSourceContext> context;
        if (const auto* value = pj::present(json, "sourceContext")) {
            auto decoded = readSourceContextFromJson(*value);
            if (!decoded)
                throw pj::DecodeError{decoded.error()};
            context = std::move(decoded).value();
        }
        const QDateTime createdAt = dateFromReferenceSeconds(pj::number(json, "createdAt"));
        if (!createdAt.isValid())
            throw pj::DecodeError{QStringLiteral("Expected a date for key \"createdAt\".")};
        QList<PlaylistSegment> segments;
        for (const auto& value : pj::array(json, "segments")) {
            auto segment = PlaylistSegment::fromJson(value);
            if (!segment)
                throw pj::DecodeError{segment.error()};
            segments.append(std::move(segment).value());
        }
        auto item = make(pj::uuid(json, "id"), pj::integer(json, "order"), pj::string(json, "title"), *source,
                         context, createdAt, std::move(segments));
        if (!item)
            throw pj::DecodeError{QStringLiteral("A Playlist item needs at least one segment.")};
        return std::move(*item);
    });
}

size_t qHash(const PlaylistItem& item, size_t seed)
{
    seed = qHashMulti(seed, item.id(), item.order(), item.title(), item.source());
    seed = detail::hashOptional(item.sourceContext(), seed);
    seed = qHashMulti(seed, item.createdAt(), item.segments().size());
    for (const auto& segment : item.segments())
        seed = qHash(segment, seed);
    return seed;
}

} // namespace vz

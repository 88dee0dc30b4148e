#pragma once
// One entry of the persistent Playlist and its text segments. Immutable values: a change builds a new
// item. An item always holds at least one segment, kept in ascending segment order.

#include "Vevozozu/chunking/PendingPlaybackConflictRequest.h"
#include "Vevozozu/playlist/PlaylistText.h"
#include "shared-identity/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

namespace vz {

struct PlaylistSegment {
    QUuid id; // also the id of the queue item that plays it
    qint64 order = 0;
    PlaylistText fullText; // a store's segments refer to their texts: PlaylistText::load() reads them
    std::optional<PlaylistText> originalSourceText;
    double estimatedDurationSeconds = 0; // at normal speed

    bool operator==(const PlaylistSegment&) const = default;

    // With the texts read back; throws std::runtime_error when a stored text cannot be.
    nlohmann::ordered_json toJson() const;
    static Result<PlaylistSegment, QString> fromJson(const nlohmann::json& json);
};

size_t qHash(const PlaylistSegment& segment, size_t seed = 0);

// Implicitly shared: copies (snapshots, search results, the store's own copy) share one set of fields.
// The order is kept beside them, so that renumbering a Playlist after a move copies no fields.
class PlaylistItem {
public:
    // No item without segments; the segments are sorted stably by order.
    static std::optional<PlaylistItem> make(const QUuid& id, qint64 order, const QString& title,
                                            ContentSource source,
                                            const std::optional<ReadSourceContext>& sourceContext,
                                            const QDateTime& createdAt, QList<PlaylistSegment> segments);

    const QUuid& id() const { return m_fields->id; }
    qint64 order() const { return m_order; }
    const QString& title() const { return m_fields->title; }
    ContentSource source() const { return m_fields->source; }
    const std::optional<ReadSourceContext>& sourceContext() const { return m_fields->sourceContext; }
    const QDateTime& createdAt() const { return m_fields->createdAt; }
    const QList<PlaylistSegment>& segments() const { return m_fields->segments; }

    // The segments followed by this one, sorted again: one of equal order goes after the existing one.
    PlaylistItem appending(const PlaylistSegment& segment) const;
    // Every segment with that id takes the duration; no match gives an equal item.
    PlaylistItem updatingSegment(const QUuid& segmentID, double estimatedDurationSeconds) const;
    // The same item at another position of the Playlist.
    PlaylistItem withOrder(qint64 order) const;

    // The source as the Playlist table names it.
    QString sourceLabel() const;

    bool operator==(const PlaylistItem& other) const
    {
        return m_order == other.m_order && (m_fields == other.m_fields || *m_fields == *other.m_fields);
    }

    // Keys are the field names; "createdAt" is seconds since 2001-01-01, "sourceContext" left out when
    // absent.
    nlohmann::ordered_json toJson() const;
    static Result<PlaylistItem, QString> fromJson(const nlohmann::json& json);

private:
    struct Fields {
        QUuid id;
        QString title;
        ContentSource source = ContentSource::typedText;
        std::optional<ReadSourceContext> sourceContext;
        QDateTime createdAt;
        QList<PlaylistSegment> segments;
        bool operator==(const Fields&) const = default;
    };

    PlaylistItem(Fields fields, qint64 order)
        : m_fields(std::make_shared<const Fields>(std::move(fields))), m_order(order)
    {
    }

    std::shared_ptr<const Fields> m_fields;
    qint64 m_order = 0;
};

size_t qHash(const PlaylistItem& item, size_t seed = 0);

} // namespace vz

Q_DECLARE_TYPEINFO(vz::PlaylistItem, Q_RELOCATABLE_TYPE);

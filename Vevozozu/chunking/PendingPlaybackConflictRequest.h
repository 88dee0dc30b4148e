#pragma once
// A read that waits for the user's choice while another one plays, and its preview text.
// The source and capture records here carry the fields these requests use. The History lives above
// this layer, so a waiting History request carries its own small copies of an entry and a session
// (ConflictHistoryEntry, ConflictHistoryReadSession) with the fields the request needs.

#include "Vevozozu/chunking/ReadNowPlaybackLocation.h"
#include "Vevozozu/chunking/ReadSettlement.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>
#include <variant>

namespace vz {

enum class ContentSource {
    typedText,
    clipboard,
    selectedText,
    browserArticle,
    webArticle,
    pdf,
    epub,
    ocr,
    bookDocument
};

struct ReadSourceContext {
    QString bundleID;
    QString displayName;
    std::optional<QString> activeTitle;
    bool operator==(const ReadSourceContext&) const = default;
};

struct ConflictHistoryEntry {
    QUuid id;
    QString title;
    QString fullText;
    std::optional<ReadSourceContext> sourceContext;
    std::optional<ReadNowPlaybackLocation> savedResumeLocation;
    bool operator==(const ConflictHistoryEntry&) const = default;
};

struct ConflictHistoryReadSession {
    QUuid id;
    QString title;
    bool operator==(const ConflictHistoryReadSession&) const = default;
};

struct HistoryEntryGroup {
    QUuid id;
    QList<ConflictHistoryEntry> entries;
    bool operator==(const HistoryEntryGroup&) const = default;
    // The group's display title.
    QString sourceGroupingKey() const;
};

struct HistoryReadSessionGroup {
    ConflictHistoryReadSession session;
    QList<ConflictHistoryEntry> entries;
    bool operator==(const HistoryReadSessionGroup&) const = default;
};

// Both reduced (whitespace runs to one space, trimmed); the fallback wins when the title is a
// shorter, unellipsised prefix of it.
QString preferredTitle(const QString& title, const QString& fallback);
// A History group's display title, from its first (newest) entry: the source label of its context, else
// its title, preferring its full text as preferredTitle does; "History Read" for a group without entries.
QString historyGroupTitle(const std::optional<ReadSourceContext>& sourceContext, const QString& title,
                          const QString& fullText);
inline const QString emptyHistoryGroupTitle = QStringLiteral("History Read");

struct PendingReadNowPlaybackRequest {
    QString text;
    ContentSource source = ContentSource::typedText;
    QString originalSourceText;
    std::optional<ReadSourceContext> sourceContext;
    std::optional<QString> titleOverride;
    // Told when the read enters the Playlist or the user discards it.
    ReadSettlement settlement;
    bool operator==(const PendingReadNowPlaybackRequest&) const = default;
};

struct PendingHistoryPlaybackIntent {
    enum class VoiceMode { originalVoice, currentVoice };

    struct EntryGroup {
        HistoryEntryGroup group;
        bool operator==(const EntryGroup&) const = default;
    };
    struct Session {
        HistoryReadSessionGroup group;
        bool operator==(const Session&) const = default;
    };
    struct SessionChild {
        ConflictHistoryEntry entry;
        HistoryReadSessionGroup in;
        bool operator==(const SessionChild&) const = default;
    };

    std::variant<EntryGroup, Session, SessionChild> target;
    VoiceMode voiceMode = VoiceMode::originalVoice;
    HistoryReplayStartPosition start = HistoryReplayStartPosition::beginning;

    bool operator==(const PendingHistoryPlaybackIntent&) const = default;
};

inline size_t qHash(PendingHistoryPlaybackIntent::VoiceMode m, size_t seed = 0)
{
    return ::qHash(int(m), seed);
}

struct PendingPlaybackConflictRequest {
    std::variant<PendingReadNowPlaybackRequest, PendingHistoryPlaybackIntent> request;

    bool operator==(const PendingPlaybackConflictRequest&) const = default;
    // The first 16 words of the request's text or title, at most 140 characters.
    QString previewText() const;
};

struct PlaybackConflictReadPreview {
    QUuid id;
    QString text;
    bool operator==(const PlaybackConflictReadPreview&) const = default;

    static PlaybackConflictReadPreview make(const PendingPlaybackConflictRequest& request)
    {
        return {QUuid::createUuid(), request.previewText()};
    }
};

} // namespace vz

#pragma once
// A segment's text as the Playlist holds it: whole (a read just made, the in-memory store), or a
// reference to the row of the store that keeps it, with its length and first characters, read back
// when someone reads the text. A Playlist of many long articles then costs its rows, not its texts.

#include "Vevozozu/playlist/PlaylistStoreError.h"
#include "shared-identity/Result.h"

#include <QString>
#include <QUuid>
#include <memory>
#include <variant>

namespace vz {

enum class PlaylistTextField { fullText, originalSourceText };

// Where stored texts are read back from; shared by every text that refers to it, and safe to call from
// any thread.
class PlaylistTextSource {
public:
    virtual ~PlaylistTextSource() = default;
    virtual Result<QString, PlaylistStoreError> loadText(const QUuid& segmentID, PlaylistTextField field) = 0;
};

class PlaylistText {
public:
    // What a stored text keeps of its first characters, for the rows and titles the views show.
    static constexpr qsizetype previewLength = 240;

    PlaylistText() = default;
    PlaylistText(QString text) : m_value(std::move(text)) {} // NOLINT(google-explicit-constructor)
    PlaylistText(const char16_t* text) : m_value(QString::fromUtf16(text)) {} // NOLINT

    static PlaylistText stored(std::shared_ptr<PlaylistTextSource> source, const QUuid& segmentID,
                               PlaylistTextField field, qsizetype size, QString preview);

    // In UTF-16 code units, known without reading the text.
    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    // Up to previewLength code units from the start (a whole text's own start).
    QString preview() const;
    // Whether the text itself is in memory here rather than in a store.
    bool isHeldWhole() const { return std::holds_alternative<QString>(m_value); }
    // Whether this is a reference to a text kept by that source.
    bool isStoredIn(const PlaylistTextSource* source) const;
    // The text; textUnavailable when its store cannot read it back (its row gone or damaged).
    Result<QString, PlaylistStoreError> load() const;
    // The text for a view, which shows what there is: its first characters when it cannot be read back.
    QString loadedOrPreview() const;

    // The same text without reading it: the same buffer or an equal whole text, or the same stored row.
    bool isSameAs(const PlaylistText& other) const;

    // Equal texts: the same stored row is equal without reading it; otherwise the texts are compared.
    bool operator==(const PlaylistText& other) const;

private:
    struct Stored {
        std::shared_ptr<PlaylistTextSource> source;
        QUuid segmentID;
        PlaylistTextField field;
        qsizetype size;
        QString preview;
    };
    std::variant<QString, std::shared_ptr<const Stored>> m_value;
};

// The length alone: a whole text and a stored one that are equal hash alike.
size_t qHash(const PlaylistText& text, size_t seed = 0);

} // namespace vz

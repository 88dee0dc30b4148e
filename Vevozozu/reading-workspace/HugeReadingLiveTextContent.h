#pragma once
// The reader's text as the interactive text view draws it: the read the large view shows, in the mode the
// session chose, with the playing chunk and word, the passage under the pointer, the find marks and the
// reading options; a click on a passage plays from there. It also keeps the session's following rules:
// a click on another passage waits (browsing) until playback gets there, and moving through the text by
// hand drops that wait. Recomputed whenever the state, the session or the shown read changes; the view
// redraws only what differs.

#include "Vevozozu/reading-workspace/InteractiveTextContent.h"
#include "Vevozozu/reading-workspace/detail/TextInspectionLexicalWordIndex.h"
#include "Vevozozu/text-inspection/TextInspectionHighlight.h"
#include "Vevozozu/text-inspection/TextInspectionNavigationRecords.h"

#include <QPointer>
#include <functional>

namespace vz {

class AppState;
class HugeReadingSession;

class HugeReadingLiveTextContent final : public InteractiveTextContentSource {
    Q_OBJECT
    Q_PROPERTY(bool hasActivePlaybackChunk READ hasActivePlaybackChunk NOTIFY activePlaybackChunkChanged)
    Q_PROPERTY(bool hasText READ hasText NOTIFY contentChanged)
    Q_PROPERTY(int pointSize READ pointSize NOTIFY contentChanged)

public:
    using Navigate = std::function<TextInspectionClickNavigationOutcome(
        const TextInspectionChunkSpan&, std::optional<qint64> sourceUTF16Index, TextInspectionPanelSource,
        const QUuid& ownerID)>;
    struct Dependencies {
        AppState* state = nullptr;
        HugeReadingSession* session = nullptr;
        // The read the large view shows now (the idle reading or the live queue's), or none.
        std::function<TextInspectionPanelRequestHandle()> request;
        CurrentPlaybackChunkIndex currentChunk;
        Navigate navigate;
        // Undoes (true) or redoes (false) the last Playlist edit; false when there is none to take back.
        std::function<bool(bool undo)> playlistEdit;
    };
    // Which text this is: the reader's (in the session's mode, following playback, with find), or one
    // side of the comparison, which never scrolls with playback, has no find and leaves the session's
    // following to the reader.
    enum class Role { reader, comparisonOriginal, comparisonFinal };

    explicit HugeReadingLiveTextContent(Dependencies dependencies, QObject* parent = nullptr);
    HugeReadingLiveTextContent(Dependencies dependencies, Role role, QObject* parent = nullptr);

    Role role() const { return m_role; }
    // What preparation changed in this text, marked in this colour.
    void setDiffHighlights(QList<UTF16TextRange> ranges, const QColor& color);

    const InteractiveTextContent& content() const override { return m_content; }
    void pointerMoved(std::optional<qint64> index) override;
    void plainClick(qint64 index) override;
    void userNavigation() override;

    // A passage plays in this text; never in the reader while the comparison stands in for it.
    bool hasActivePlaybackChunk() const { return m_hasActiveChunk; }
    bool hasText() const { return !m_content.text.isEmpty(); }
    int pointSize() const { return vz::pointSize(m_content.readingTextSize); }
    const TextInspectionPanelRequestHandle& request() const { return m_request; }
    // The passage and word under a displayed position, as the pointer marks them.
    std::optional<TextInspectionHoverTarget> hoverTarget(qint64 index) const;
    // The chunks whose word index is kept for the pointer.
    QList<TextInspectionChunkID> indexedChunks() const { return m_wordIndexes.keys(); }
    void handleChunkJump(const TextInspectionChunkSpan& span, std::optional<qint64> sourceUTF16Index);

public slots:
    void refresh();

signals:
    void activePlaybackChunkChanged();

private:
    const TextInspectionChunkSpan* spanAt(qint64 index) const;
    bool isCurrent() const;
    bool showsFinalText() const;
    // Drops the word indexes of chunks no longer shown or whose text changed.
    void pruneWordIndexes();

    Dependencies d;
    Role m_role = Role::reader;
    QList<UTF16TextRange> m_diffRanges;
    QColor m_diffColor;
    TextInspectionPanelRequestHandle m_request;
    InteractiveTextContent m_content;
    std::optional<TextInspectionChunkID> m_activeChunk;
    bool m_hasActiveChunk = false;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    // Find marks are searched again only when the query or the text changes.
    QString m_searchedQuery;
    QString m_searchedText;
    // Built once per untimed chunk, as the pointer first reaches it; only the shown chunks' are kept.
    mutable QHash<TextInspectionChunkID, TextInspectionLexicalWordIndex> m_wordIndexes;
};

} // namespace vz

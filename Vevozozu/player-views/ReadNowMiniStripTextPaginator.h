#pragma once
// The mini strip's paged text: the texts of one Playlist group joined into one whitespace-normalised
// document, where each synthesised chunk lies in it, and the document cut into pages of at most two lines
// at the strip's lane width. The document is built once and never changed; the pages are laid out whole
// at construction or, for a text too long to lay out in one turn of the loop, in slices from its start,
// which give exactly the pages of the whole layout. Every lookup answers absent rather than failing.

#include "Vevozozu/chunking/ReadNowPlaybackLocation.h"
#include "word-timing/SynthesisTextProjection.h"
#include "word-timing/UTF16TextRange.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <memory>
#include <optional>
#include <vector>

namespace vz {

// Lays a text out at a width, lines broken at word boundaries, the emphasized terms in bold.
class ReadNowTextMeasuring {
public:
    struct Layout {
        struct Line {
            qsizetype start = 0; // in UTF-16 units of the text
            double width = 0;
        };
        int lineCount = 0;
        double widestLine = 0;
        std::vector<Line> lines; // one a line, in order
    };
    virtual ~ReadNowTextMeasuring() = default;
    virtual Layout measure(const QString& text, const QStringList& emphasizedTerms, double width) const = 0;
};

// On QTextLayout with one font; the terms' matches are set in its bold variant.
class ReadNowTextLayoutMeasurer final : public ReadNowTextMeasuring {
public:
    explicit ReadNowTextLayoutMeasurer(QFont font);
    // The strip's font: the desktop's font at 15 pt, semibold.
    static QFont miniStripFont(const QFont& base);
    Layout measure(const QString& text, const QStringList& emphasizedTerms, double width) const override;
    const QFont& font() const { return m_font; }

private:
    QFont m_font;
};

class ReadNowMiniStripTextPaginator {
public:
    struct Segment {
        struct Chunk {
            qint64 originalChunkIndex = 0;
            QString text;
            bool operator==(const Chunk&) const = default;
        };
        QUuid itemID;
        QString fullText;
        QList<Chunk> chunks;
        bool operator==(const Segment&) const = default;
    };

    // Where a chunk lies in the document. The chunk's text as played is kept (shared with the chunk), not
    // its projection onto the document: a projection costs a record per character, which for a group of
    // long articles ran to gigabytes; the one chunk asked for is projected when asked.
    struct Span {
        QUuid itemID;
        qint64 originalChunkIndex = 0;
        UTF16TextRange documentRange;
        QString playbackText;
        qint64 playbackTextUTF16Length = 0;
        bool operator==(const Span&) const = default;
    };

    struct Page {
        UTF16TextRange documentRange;
        QString text;
        bool operator==(const Page&) const = default;
    };

    enum class Pagination { whole, inSlices };

    ReadNowMiniStripTextPaginator(std::optional<QUuid> playlistItemID, const QList<Segment>& segments,
                                  double textLaneWidth, std::shared_ptr<const ReadNowTextMeasuring> measurer,
                                  QStringList emphasizedTerms, Pagination pagination = Pagination::whole);

    static std::pair<QString, std::vector<Span>> makeDocument(const QList<Segment>& segments);
    static std::vector<Page> makePages(const QString& text, const ReadNowTextMeasuring& measurer,
                                       const QStringList& emphasizedTerms, double textLaneWidth);

    const std::optional<QUuid>& playlistItemID() const { return m_playlistItemID; }
    const QString& documentText() const { return m_documentText; }
    const std::vector<Span>& spans() const { return m_spans; }
    // The pages laid out so far, in document order: all of them once isPaginated().
    const std::vector<Page>& pages() const { return m_pages; }
    bool isPaginated() const { return m_cut.done; }
    // Lays out the next pages, ending at the first word boundary after `layoutBudget` text layouts; returns
    // the layouts it made.
    int paginateSlice(int layoutBudget);
    double textLaneWidth() const { return m_textLaneWidth; }
    const QStringList& emphasizedTerms() const { return m_emphasizedTerms; }

    const Span* span(const ReadNowPlaybackLocation& location) const;
    // A range of the span's playback text in the document, through the whitespace the chunk's text
    // reshaped (as it stands when the texts differ otherwise).
    std::optional<UTF16TextRange> documentRangeForPlaybackRange(const Span& span,
                                                                const UTF16TextRange& playbackRange) const;
    std::optional<UTF16TextRange> documentRange(const ReadNowPlaybackLocation& location) const;
    // Absent, too, for an index past the pages laid out so far.
    std::optional<qsizetype> pageIndex(qint64 documentUTF16Index) const;
    std::optional<UTF16TextRange> pageLocalRange(const UTF16TextRange& documentRange,
                                                 qsizetype pageIndex) const;

private:
    // Where the layout of the pages stands between slices.
    struct PageCut {
        qsizetype cursor = 0;
        qsizetype pageStart = 0;
        QString pageText;
        bool done = false;
    };
    static int cutPages(PageCut& cut, std::vector<Page>& pages, const QString& text,
                        const ReadNowTextMeasuring& measurer, const QStringList& emphasizedTerms,
                        double textLaneWidth, int layoutBudget);

    std::optional<QUuid> m_playlistItemID;
    QString m_documentText;
    std::vector<Span> m_spans;
    std::vector<Page> m_pages;
    double m_textLaneWidth = 1;
    std::shared_ptr<const ReadNowTextMeasuring> m_measurer;
    QStringList m_emphasizedTerms;
    PageCut m_cut;
};

} // namespace vz

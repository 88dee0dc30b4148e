#pragma once
// The reader of the large view: the toolbar's reading options (text size, Follow playback, Jump on
// click, playlist separators, final or original text), find with its match count and next and previous,
// and the window's key commands, over the live text it shows. The options are the application state's,
// kept across launches; mode, find and browsing are the window session's.

#include "Vevozozu/reading-workspace/HugeReadingLiveTextContent.h"
#include "Vevozozu/reading-workspace/TextInspectionPanel.h"
#include "Vevozozu/reading-workspace/detail/HugeReadingKeyboardBridge.h"

#include <QVariantList>

namespace vz {

class HugeReadingTextViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(vz::HugeReadingLiveTextContent* text READ text CONSTANT)
    Q_PROPERTY(vz::TextInspectionPanel* comparison READ comparison NOTIFY comparisonChanged)
    Q_PROPERTY(int pointSize READ pointSize NOTIFY changed)
    Q_PROPERTY(QVariantList readingTextSizes READ readingTextSizes CONSTANT)
    Q_PROPERTY(bool followPlaybackToggleValue READ followPlaybackToggleValue NOTIFY changed)
    Q_PROPERTY(bool clickToJumpEnabled READ clickToJumpEnabled NOTIFY changed)
    Q_PROPERTY(bool queueItemLinesEnabled READ queueItemLinesEnabled NOTIFY changed)
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(bool hasOriginalChanges READ hasOriginalChanges NOTIFY changed)
    Q_PROPERTY(bool showsFind READ showsFind NOTIFY changed)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY changed)
    Q_PROPERTY(bool hasMatches READ hasMatches NOTIFY changed)
    Q_PROPERTY(QString matchCountText READ matchCountText NOTIFY changed)
    Q_PROPERTY(qint64 findFocusRequest READ findFocusRequest NOTIFY findFocusRequestChanged)

public:
    HugeReadingTextViewModel(HugeReadingLiveTextContent::Dependencies dependencies,
                             QObject* parent = nullptr);

    HugeReadingLiveTextContent* text() const { return m_text; }
    // The side-by-side comparison while the mode asks for it, made afresh each time it does.
    TextInspectionPanel* comparison() const { return m_comparison; }
    int pointSize() const;
    static QVariantList readingTextSizes();
    // The preference, and while a passage plays also whether the reader follows it now.
    bool followPlaybackToggleValue() const;
    bool clickToJumpEnabled() const;
    bool queueItemLinesEnabled() const;
    QString mode() const;
    // The read has an original text that differs from the final one.
    bool hasOriginalChanges() const;
    bool showsFind() const;
    QString searchQuery() const;
    void setSearchQuery(const QString& query);
    bool hasMatches() const { return !matches().isEmpty(); }
    QString matchCountText() const;
    // Counted up to give the find field the keyboard.
    qint64 findFocusRequest() const { return m_findFocusRequest; }

    Q_INVOKABLE void setReadingTextSize(int points);
    Q_INVOKABLE void setFollowPlayback(bool enabled);
    Q_INVOKABLE void setClickToJump(bool enabled);
    Q_INVOKABLE void setQueueItemLines(bool enabled);
    Q_INVOKABLE void setMode(const QString& mode);
    Q_INVOKABLE void showFind();
    Q_INVOKABLE void moveSelectedMatch(int step);
    Q_INVOKABLE void closeFind();
    // A HugeReadingKeyboardCommand; true when it was performed.
    Q_INVOKABLE bool handleCommand(int command);

signals:
    void changed();
    void findFocusRequestChanged();
    void comparisonChanged();

private:
    const QList<UTF16TextRange>& matches() const { return m_text->content().searchMatchRanges; }
    void sessionChanged();
    void updateComparison();

    HugeReadingLiveTextContent::Dependencies d;
    HugeReadingLiveTextContent* m_text;
    TextInspectionPanel* m_comparison = nullptr;
    TextInspectionMode m_seenMode = TextInspectionMode::current;
    QString m_seenQuery;
    qint64 m_findFocusRequest = 0;
};

} // namespace vz

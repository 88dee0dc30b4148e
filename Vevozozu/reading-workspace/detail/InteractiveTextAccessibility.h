#pragma once
// The painted text as a screen reader sees it: a read-only, multi-line text element whose whole text,
// selection and caret are readable. The caret stands on the spoken word (or the playing passage when it
// has no word timing) unless the user selected text, so following the caret is following the reading.
//
// The view reports its changes here; they reach the accessibility bus at most ten times a second, a new
// text once with the text it replaced, so a long read does not flood a listener.

#include "Vevozozu/text-inspection/TextInspectionItemSeparators.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

namespace vz {

class InteractiveTextView;

// "Playlist positions: " and the positions above 9999 (the gutter shows those as "9999+"), or empty.
QString playlistPositionsHelp(const QList<TextInspectionItemSeparatorBoundary>& boundaries);

// Makes every InteractiveTextView answer with its own accessible element; installing again is harmless.
void installInteractiveTextAccessibility();

class InteractiveTextAnnouncer final : public QObject {
public:
    explicit InteractiveTextAnnouncer(InteractiveTextView& view);

    void textReplaced(const QString& oldText);
    void caretOrSelectionMayHaveMoved();
    void helpChanged();

private:
    void schedule();
    void flush();

    InteractiveTextView& m_view;
    QTimer m_timer;
    std::optional<QString> m_replacedText;
    bool m_helpChanged = false;
    qint64 m_sentCaret = -1;
    std::optional<std::pair<qint64, qint64>> m_sentSelection;
};

} // namespace vz

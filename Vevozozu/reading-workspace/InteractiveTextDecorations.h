#pragma once
// The reading decorations of an interactive text, in content coordinates: a line between reads and each
// read's number in the gutter beside its first line, the gutter's width, and the help naming the Playlist
// positions the gutter cuts short. The view lays them out after its text, from where the reads' boundaries
// landed, and paints them over it.

#include "Vevozozu/text-inspection/TextInspectionItemSeparators.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <functional>
#include <utility>

class QPainter;

namespace vz {

class InteractiveTextLook;

class InteractiveTextDecorations {
public:
    // The help for these boundaries.
    void describePlaylistPositions(const QList<TextInspectionItemSeparatorBoundary>& boundaries);
    // The text's left edge: the margin, or in a reading environment the gutter of the reads' numbers when
    // that is wider.
    void measureGutter(bool readingEnvironment, const QList<TextInspectionItemSeparatorBoundary>& boundaries,
                       qreal margin, const QFont& labelFont);
    // rectOf: a character's box in content coordinates, empty outside the text.
    void layOut(bool readingEnvironment, const QList<TextInspectionItemSeparatorBoundary>& boundaries,
                const std::function<QRectF(const UTF16TextRange&)>& rectOf);
    // The lines and numbers within [top, top + height] of the content, the lines up to `right`.
    void paint(QPainter& painter, const InteractiveTextLook& look, const QFont& labelFont, qreal top,
               qreal height, qreal right) const;

    qreal leftInset() const { return m_leftInset; }
    const QList<qreal>& separatorPositions() const { return m_separators; }
    const QList<std::pair<qreal, QString>>& itemLabels() const { return m_itemLabels; }
    const QString& playlistPositionsHelp() const { return m_playlistPositionsHelp; }

private:
    qreal m_leftInset = 24;
    QList<qreal> m_separators;
    QList<std::pair<qreal, QString>> m_itemLabels;
    QString m_playlistPositionsHelp;
};

} // namespace vz

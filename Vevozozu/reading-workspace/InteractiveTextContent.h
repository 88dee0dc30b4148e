#pragma once
// What an interactive text view shows, and the object that supplies it: the owner (the reader, the
// inspection panel) computes the content from the application state and hears back what the user did
// with the pointer and keys. The view draws; every decision about playback stays with the owner.

#include "Vevozozu/app-state/records/SettingsRecords.h"
#include "Vevozozu/app-state/records/TextInspectionRecords.h"
#include "Vevozozu/reading-workspace/detail/LiveHighlightState.h"
#include "Vevozozu/text-inspection/TextInspectionItemSeparators.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vz {

struct InteractiveTextContent {
    QString text;
    QList<TextInspectionChunkSpan> chunkSpans; // in text order
    std::optional<TextInspectionChunkID> activeChunkID;
    std::optional<UTF16TextRange> activeWordRange;
    bool usesWordTiming = false;
    std::optional<TextInspectionHoverTarget> hoveredTarget;
    bool clickToJumpEnabled = true;
    // A word is marked under the pointer in chunks without word timing too.
    bool allowsUntimedWordHover = false;
    TextInspectionReadingTextSize readingTextSize = TextInspectionReadingTextSize::pt18;
    // What preparation changed, marked under the text in one colour (ascending, never overlapping).
    QList<UTF16TextRange> diffHighlightRanges;
    QColor diffHighlightColor;
    QList<UTF16TextRange> searchMatchRanges;
    std::optional<UTF16TextRange> activeSearchMatchRange;
    bool readingEnvironment = true;
    // Where one read ends and the next begins, drawn as lines with the reads' Playlist positions.
    QList<TextInspectionItemSeparatorBoundary> itemSeparatorBoundaries;
    // Scrolling: the view keeps the playing passage in view while following; each new return request
    // brings it back once, each new focus request takes the keyboard.
    bool followPlaybackEnabled = false;
    qint64 returnRequest = 0;
    qint64 focusRequest = 0;

    InteractiveTextInspectionLiveHighlightState liveHighlightState() const
    {
        return {activeChunkID, activeWordRange, usesWordTiming, hoveredTarget, clickToJumpEnabled};
    }
};

class InteractiveTextContentSource : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
public:
    using QObject::QObject;

    virtual const InteractiveTextContent& content() const = 0;
    // The UTF-16 index under the pointer, or none when it left the text.
    virtual void pointerMoved(std::optional<qint64> index) = 0;
    virtual void plainClick(qint64 index) = 0;
    // The user scrolled or moved through the text by hand.
    virtual void userNavigation() = 0;

signals:
    void contentChanged();
};

} // namespace vz

#include "Vevozozu/text-inspection/TextInspectionProjection.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/text-inspection/detail/ReadGroups.h"
#include "Vevozozu/text-inspection/detail/TextInspectionLayout.h"

#include <QStringList>

namespace vz {

namespace {

std::optional<qint64> playlistPosition(const AppState& state, const QUuid& itemID)
{
    const Playlist& playlist = state.playlist();
    const std::optional<QUuid> entry = playlist.playlistItemID(itemID);
    if (!entry)
        return std::nullopt;
    const std::optional<qsizetype> position = playlist.playlistItemPosition(*entry);
    if (!position)
        return std::nullopt;
    return qint64(*position) + 1;
}

QList<TextInspectionItemSpan> itemSpansIn(const AppState& state, const QString& currentText,
                                          const QueueItemGroup& group)
{
    QList<TextInspectionItemPlacement> items;
    items.reserve(group.items.size());
    for (const QueueItem& item : group.items)
        items.append({item.id, item.fullText.loadedOrPreview(), playlistPosition(state, item.id)});
    return textInspectionItemSpans(currentText, items);
}

// The group with its texts read back once, so that the texts and layouts made of it share them.
QueueItemGroup withTextsReadBack(QueueItemGroup group)
{
    for (QueueItem& item : group.items) {
        item.fullText = item.fullText.loadedOrPreview();
        if (item.originalSourceText)
            item.originalSourceText = item.originalSourceText->loadedOrPreview();
    }
    return group;
}

} // namespace

std::shared_ptr<TextInspectionPanelRequest>
makeTextInspectionRequest(AppState& state, const QueueItemGroup& stored, TextInspectionPanelSource source)
{
    const QueueItemGroup group = withTextsReadBack(stored);
    auto request = std::make_shared<TextInspectionPanelRequest>();
    request->snapshot = makeTextInspectionSnapshot(group, source);
    TextInspectionChunkLayout layout =
        group.items.isEmpty()
            ? TextInspectionChunkLayout{}
            : textInspectionChunkLayout(request->snapshot.currentText, textInspectionChunkPlacements(group));
    request->initialMode = TextInspectionMode::current;
    request->chunkSpans = std::move(layout.chunkSpans);
    request->wordTimings = std::move(layout.wordTimings);
    request->currentItemSpans = itemSpansIn(state, request->snapshot.currentText, group);
    request->originalItemSpans = originalItemSpans(state, group);
    request->appState = &state;
    return request;
}

TextInspectionPanelRequestHandle liveTextInspectionRequest(AppState& state)
{
    TextInspection& inspection = state.textInspection();
    const QList<QueueItem>& queue = state.queue().queueItems();
    if (queue.isEmpty()) {
        inspection.dropLiveProjection();
        return nullptr;
    }
    const LiveTextInspectionProjectionCacheKey key = inspection.liveProjectionKey();
    if (auto cached = inspection.liveProjection(key))
        return cached;

    const QueueItemGroup group{queue.front().id, queue};
    auto request = makeTextInspectionRequest(state, group, TextInspectionPanelSource::readNow);
    request->presentationID = key.presentationID.value_or(QUuid::createUuid());
    inspection.keepLiveProjection(key, request);
    return request;
}

QString textInspectionSourceSystemImage(const QueueItemGroup& group)
{
    if (group.items.isEmpty())
        return QStringLiteral("text.alignleft");
    switch (group.items.front().source) {
    case ContentSource::typedText:
        return QStringLiteral("square.and.pencil");
    case ContentSource::clipboard:
        return QStringLiteral("clipboard");
    case ContentSource::selectedText:
        return QStringLiteral("selection.pin.in.out");
    case ContentSource::browserArticle:
    case ContentSource::webArticle:
        return QStringLiteral("globe");
    case ContentSource::pdf:
        return QStringLiteral("doc.richtext");
    case ContentSource::epub:
        return QStringLiteral("books.vertical");
    case ContentSource::ocr:
        return QStringLiteral("viewfinder");
    case ContentSource::bookDocument:
        return QStringLiteral("book.closed");
    }
    return QStringLiteral("text.alignleft");
}

TextInspectionPanelSnapshot makeTextInspectionSnapshot(const QueueItemGroup& group,
                                                       TextInspectionPanelSource source)
{
    TextInspectionPanelSnapshot snapshot;
    snapshot.source = source;
    snapshot.ownerID = group.id;
    snapshot.title = group.title();
    snapshot.sourceSystemImage = textInspectionSourceSystemImage(group);
    qint64 seconds = 0;
    for (const QueueItem& item : group.items)
        seconds += item.estimatedDurationSeconds;
    QStringList parts{group.sourceLabel(), group.items.isEmpty() ? QString() : group.items.front().modelName,
                      groupDurationLabel(seconds),
                      group.items.size() == 1
                          ? QStringLiteral("1 selection")
                          : QString::number(group.items.size()) + QStringLiteral(" selections")};
    parts.removeAll(QString());
    snapshot.metadataText = parts.join(QStringLiteral(" \u2022 "));
    snapshot.currentLabel = QStringLiteral("Final Read Text");
    snapshot.currentText = combinedFullText(group.items);
    snapshot.originalText = queueItemGroupOriginalSourceText(group);
    return snapshot;
}

QList<TextInspectionItemSpan> currentItemSpans(const AppState& state, const QueueItemGroup& group)
{
    return itemSpansIn(state, combinedFullText(group.items), group);
}

QList<TextInspectionItemSpan> originalItemSpans(const AppState& state, const QueueItemGroup& group)
{
    QList<TextInspectionItemPlacement> items;
    for (const QueueItem& item : group.items)
        if (item.originalSourceText)
            items.append(
                {item.id, item.originalSourceText->loadedOrPreview(), playlistPosition(state, item.id)});
    const auto original = queueItemGroupOriginalSourceText(group);
    if (items.size() != group.items.size() || !original)
        return {};
    return textInspectionItemSpans(*original, items);
}

} // namespace vz

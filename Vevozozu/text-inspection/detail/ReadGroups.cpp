/*
 * Cuts History entries into runs of one source and builds the titles, joined texts and duration
 * labels shown for a group of reads. Runs come from comparing each entry's key with the key of the
 * run before it, so the result depends on the order of the list passed in; sorting by session
 * order is a separate step that changes the list in place. The joined texts of History and queue
 * groups share one separator but walk their lists in opposite directions.
 */
#include "Vevozozu/text-inspection/detail/ReadGroups.h"

#include "Vevozozu/chunking/ReadSourceCoding.h"

#include <algorithm>
#include <limits>

namespace vz {

namespace {

const QString blankLine = QStringLiteral("\n\n");

} // namespace

QString historyGroupingKey(const HistoryEntry& entry)
{
    // An entry without a source is keyed by its own identifier, so two such neighbours with
    // different identifiers stay in separate groups.
    if (entry.sourceContext)
        return sourceGroupingKey(entry.sourceContext->bundleID, entry.sourceContext->activeTitle);
    return QStringLiteral("item|") + entry.id.toString(QUuid::WithoutBraces).toUpper();
}

QList<QList<HistoryEntry>> historyEntryGroups(const QList<HistoryEntry>& entries)
{
    QList<QList<HistoryEntry>> groups;
    QString lastKey;
    for (const HistoryEntry& entry : entries) {
        const QString key = historyGroupingKey(entry);
        // Only the latest group is compared: sources A, A, B, A give three groups, not two. The
        // empty check keeps back() valid for the first entry, whatever its key.
        if (!groups.isEmpty() && key == lastKey) {
            groups.back().push_back(entry);
        } else {
            groups.push_back({entry});
            lastKey = key;
        }
    }
    return groups;
}

QString historyEntryGroupTitle(const QList<HistoryEntry>& entries)
{
    if (entries.isEmpty())
        return emptyHistoryGroupTitle;
    const HistoryEntry& first = entries.front();
    return historyGroupTitle(first.sourceContext, first.title, first.fullText);
}

std::optional<QString> historyEntryGroupOriginalSourceText(const QList<HistoryEntry>& entries)
{
    QStringList texts;
    // Entries without an original text are skipped and leave no gap; one whose text is present but
    // empty still takes its place between separators.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->originalSourceText)
            texts.push_back(*it->originalSourceText);
    if (texts.isEmpty())
        return std::nullopt;
    return texts.join(blankLine);
}

HistoryEntryGroup conflictHistoryEntryGroup(const QList<HistoryEntry>& entries)
{
    HistoryEntryGroup group;
    // Without entries the group keeps the identifier it was constructed with, and its list stays
    // empty.
    if (!entries.isEmpty())
        group.id = entries.front().id;
    for (const HistoryEntry& entry : entries)
        group.entries.push_back({entry.id, entry.title, entry.fullText, entry.sourceContext, std::nullopt});
    return group;
}

namespace {

// One text is itself, shared rather than copied: a copy of a text of millions of characters costs the loop
// milliseconds each time a view is built.
QString joinedTexts(const QStringList& texts)
{
    return texts.size() == 1 ? texts.front() : texts.join(blankLine);
}

} // namespace

std::optional<QString> queueItemGroupOriginalSourceText(const QueueItemGroup& group)
{
    QStringList texts;
    for (const QueueItem& item : group.items)
        if (item.originalSourceText)
            texts.push_back(item.originalSourceText->loadedOrPreview());
    if (texts.isEmpty())
        return std::nullopt;
    return joinedTexts(texts);
}

QString combinedFullText(const QList<QueueItem>& items)
{
    QStringList texts;
    for (const QueueItem& item : items)
        texts.push_back(item.fullText.loadedOrPreview());
    // The chunk layout of a queue group searches this text with a cursor that moves forward, so
    // the items must be joined in the same order in which their chunks are listed.
    return joinedTexts(texts);
}

QString groupDurationLabel(qint64 seconds)
{
    if (seconds <= 59)
        return QString::number(std::max<qint64>(seconds, 1)) + QStringLiteral(" sec");
    if (seconds <= 119)
        return QStringLiteral("1 min");
    // Integer division drops the remainder, so 179 seconds gives "2 min".
    return QString::number(seconds / 60) + QStringLiteral(" min");
}

bool historySessionEntryPrecedes(const HistoryEntry& a, const HistoryEntry& b)
{
    const qint64 last = std::numeric_limits<qint64>::max();
    // An absent order becomes the largest value, so two entries without one tie here and are
    // ordered by start time. Both comparisons are strict, as std::stable_sort requires.
    const qint64 orderA = a.sessionOrder.value_or(last), orderB = b.sessionOrder.value_or(last);
    if (orderA != orderB)
        return orderA < orderB;
    return a.startedAt < b.startedAt;
}

void sortHistoryEntriesBySessionOrder(QList<HistoryEntry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), historySessionEntryPrecedes);
}

QString joinedHistoryGroupText(const QList<HistoryEntry>& entries)
{
    QStringList texts;
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
        texts.push_back(it->fullText);
    return texts.join(blankLine);
}

} // namespace vz

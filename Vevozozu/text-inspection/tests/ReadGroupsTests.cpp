// Read groups: runs of History entries by source, their titles and texts, the queue group's texts, the
// duration label and the order of a session's entries.

#include "Vevozozu/text-inspection/detail/ReadGroups.h"

#include <gtest/gtest.h>

using namespace vz;

namespace {

// A fresh id for each entry keeps entries without a source apart, since their grouping key is
// built from the id. The fixed full text is what the title tests compare titles with.
HistoryEntry entry(std::optional<ReadSourceContext> context, const QString& title = QStringLiteral("Title"),
                   std::optional<QString> original = std::nullopt)
{
    HistoryEntry e;
    e.id = QUuid::createUuid();
    e.title = title;
    e.fullText = QStringLiteral("Full text of the read");
    e.sourceContext = std::move(context);
    e.originalSourceText = std::move(original);
    return e;
}

// The title is the page or document title of the source, not the entry's own title.
ReadSourceContext app(const char* bundleID, const char* name = "App",
                      std::optional<QString> title = std::nullopt)
{
    return {QString::fromLatin1(bundleID), QString::fromLatin1(name), std::move(title)};
}

QList<qsizetype> sizes(const QList<QList<HistoryEntry>>& groups)
{
    QList<qsizetype> out;
    for (const auto& g : groups)
        out.push_back(g.size());
    return out;
}

TEST(ReadGroupsTest, ConsecutiveEntriesOfOneSourceFormOneGroup)
{
    const auto safari = app("com.apple.Safari", "Safari"), mail = app("com.apple.mail", "Mail");
    // Only neighbours are joined: the Mail entry ends the first run, so the last Safari entry
    // starts a group of its own instead of joining the first three.
    EXPECT_EQ(
        sizes(historyEntryGroups({entry(safari), entry(safari), entry(safari), entry(mail), entry(safari)})),
        (QList<qsizetype>{3, 1, 1}));
    // Without a source there is nothing to share, so two such neighbours stay apart.
    EXPECT_EQ(sizes(historyEntryGroups({entry(std::nullopt), entry(std::nullopt)})),
              (QList<qsizetype>{1, 1}));
    // The application's name does not count here; the same identifier with names A and B is one
    // source.
    EXPECT_EQ(
        sizes(historyEntryGroups({entry(app("org.gnome.gedit", "A")), entry(app("org.gnome.gedit", "B"))})),
        (QList<qsizetype>{2}));
    EXPECT_TRUE(historyEntryGroups({}).isEmpty());

    // The spaces and capitals in the identifier show that it is normalized before it is
    // recognized. For this application the title takes part in the grouping too.
    const auto zen = [](std::optional<QString> title) {
        return entry(app(" App.Zen-Browser.zen ", "Zen", title));
    };
    // Titles are compared without regard to case and extra spaces, so both become "long read".
    EXPECT_EQ(
        sizes(historyEntryGroups({zen(QStringLiteral("Long  Read")), zen(QStringLiteral(" long read "))})),
        (QList<qsizetype>{2}));
    EXPECT_EQ(sizes(historyEntryGroups({zen(QStringLiteral("One")), zen(QStringLiteral("Two"))})),
              (QList<qsizetype>{1, 1}));
    // A blank title counts as no title.
    EXPECT_EQ(sizes(historyEntryGroups({zen(std::nullopt), zen(QStringLiteral("  "))})),
              (QList<qsizetype>{2}));

    const auto plain = entry(std::nullopt);
    // The id is written in upper case and without braces, so a key built from the plain QUuid text
    // would not match.
    EXPECT_EQ(historyGroupingKey(plain),
              QStringLiteral("item|") + plain.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(conflictHistoryEntryGroup({plain}).id, plain.id);
}

TEST(ReadGroupsTest, TitlesAndOriginalTexts)
{
    EXPECT_EQ(historyEntryGroupTitle({}), QStringLiteral("History Read"));
    // With its double space collapsed, this title is just the beginning of the full text, so the
    // full text is shown in its place. The title with dots, below, is kept.
    auto titled = entry(std::nullopt, QStringLiteral("Full  text"));
    EXPECT_EQ(historyEntryGroupTitle({titled}), QStringLiteral("Full text of the read"));
    titled.title = QStringLiteral("Full text...");
    EXPECT_EQ(historyEntryGroupTitle({titled}), QStringLiteral("Full text..."));
    EXPECT_EQ(historyEntryGroupTitle({entry(app("app.zen-browser.zen", "Zen", QStringLiteral(" Page ")))}),
              QStringLiteral("Page"));

    // The originals are joined from the last entry to the first, and the entry without one is
    // skipped: A, none, C gives C and then A.
    const QList<HistoryEntry> three{entry(std::nullopt, "t", QStringLiteral("A")), entry(std::nullopt),
                                    entry(std::nullopt, "t", QStringLiteral("C"))};
    EXPECT_EQ(historyEntryGroupOriginalSourceText(three), QStringLiteral("C\n\nA"));
    EXPECT_FALSE(historyEntryGroupOriginalSourceText({entry(std::nullopt)}));

    QueueItemGroup queue;
    // The optional type is spelled out in each pair because the elements of a braced list must
    // share one type. Unlike History entries, queue items are joined in their own order.
    for (const auto& [original, text] :
         {std::pair{std::optional<QString>("A"), "one"}, std::pair{std::optional<QString>(), "two"},
          std::pair{std::optional<QString>("C"), "three"}}) {
        QueueItem item;
        item.originalSourceText = original;
        item.fullText = QString::fromLatin1(text);
        queue.items.push_back(item);
    }
    EXPECT_EQ(queueItemGroupOriginalSourceText(queue), QStringLiteral("A\n\nC"));
    EXPECT_EQ(combinedFullText(queue.items), QStringLiteral("one\n\ntwo\n\nthree"));
    EXPECT_EQ(combinedFullText({}), QString());
    EXPECT_FALSE(queueItemGroupOriginalSourceText(QueueItemGroup{}));
}

TEST(ReadGroupsTest, DurationLabels)
{
    // The label has a floor of 1 second and switches to whole minutes at 60, rounding down: 119
    // gives 1 and 179 gives 2. Hours are not used, so 3600 is 60 minutes.
    for (const auto& [seconds, label] : std::vector<std::pair<qint64, const char*>>{{-5, "1 sec"},
                                                                                    {0, "1 sec"},
                                                                                    {59, "59 sec"},
                                                                                    {60, "1 min"},
                                                                                    {119, "1 min"},
                                                                                    {120, "2 min"},
                                                                                    {179, "2 min"},
                                                                                    {3600, "60 min"}})
        EXPECT_EQ(groupDurationLabel(seconds), QLatin1String(label)) << seconds;
}

TEST(ReadGroupsTest, SessionOrderThenStartTime)
{
    auto make = [](std::optional<qint64> order, int minute) {
        HistoryEntry e = entry(std::nullopt);
        e.sessionOrder = order;
        e.startedAt = QDateTime(QDate(2026, 1, 1), QTime(0, minute), Qt::UTC);
        return e;
    };
    // The two entries of order 1 come first, by start time (2, then 5), then order 2. The entry
    // without an order goes last, although it started before both entries of order 1. The minutes
    // differ, so they identify the entries.
    QList<HistoryEntry> entries{make(2, 0), make(std::nullopt, 1), make(1, 5), make(1, 2)};
    std::sort(entries.begin(), entries.end(), historySessionEntryPrecedes);
    QList<int> minutes;
    for (const auto& e : entries)
        minutes.push_back(e.startedAt.time().minute());
    EXPECT_EQ(minutes, (QList<int>{2, 5, 0, 1}));
}

} // namespace

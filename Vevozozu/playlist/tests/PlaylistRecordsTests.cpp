#include "Vevozozu/playlist/PlaylistEditHistoryEntry.h"
#include "Vevozozu/playlist/PlaylistItem.h"
#include "Vevozozu/playlist/PlaylistPlaybackLocation.h"
#include "Vevozozu/playlist/PlaylistRowDuration.h"
#include "Vevozozu/playlist/tests/PlaylistFixtures.h"

#include <gtest/gtest.h>

using namespace vz;
using namespace vz::test;

namespace {

QList<QString> segmentTexts(const PlaylistItem& item)
{
    QList<QString> out;
    for (const auto& s : item.segments())
        out.append(s.fullText.load().value());
    return out;
}

PlaylistItem itemWithSegments(QList<PlaylistSegment> segments)
{
    return *PlaylistItem::make(QUuid::createUuid(), 0, QStringLiteral("T"), ContentSource::typedText,
                               std::nullopt, fixedTime(), std::move(segments));
}

} // namespace

TEST(PlaylistItem, KeepsSegmentsSortedStablyAndRefusesNone)
{
    EXPECT_FALSE(PlaylistItem::make(QUuid::createUuid(), 0, QStringLiteral("T"), ContentSource::typedText,
                                    std::nullopt, fixedTime(), {}));

    const auto item = itemWithSegments({segment(2, QStringLiteral("c")), segment(0, QStringLiteral("a")),
                                        segment(1, QStringLiteral("b1")), segment(1, QStringLiteral("b2"))});
    EXPECT_EQ(segmentTexts(item), (QList<QString>{"a", "b1", "b2", "c"}));

    const auto appended = item.appending(segment(1, QStringLiteral("b3")));
    EXPECT_EQ(segmentTexts(appended), (QList<QString>{"a", "b1", "b2", "b3", "c"}));
    EXPECT_EQ(appended.id(), item.id());
    EXPECT_EQ(appended.title(), item.title());
}

TEST(PlaylistItem, UpdatingASegmentTouchesOnlyThatSegment)
{
    const auto item = itemWithSegments({segment(0, QStringLiteral("a")), segment(1, QStringLiteral("b"))});
    EXPECT_EQ(item.updatingSegment(QUuid::createUuid(), 99), item);

    const auto updated = item.updatingSegment(item.segments()[1].id, 12.5);
    EXPECT_EQ(updated.segments()[1].estimatedDurationSeconds, 12.5);
    EXPECT_EQ(updated.segments()[0], item.segments()[0]);
    EXPECT_NE(updated, item);
    EXPECT_NE(qHash(updated), qHash(item));
    EXPECT_EQ(item.withOrder(7).order(), 7);
}

TEST(PlaylistItem, SourceLabels)
{
    const ReadSourceContext named{QStringLiteral("org.kde.okular"), QStringLiteral("  Okular \n"),
                                  std::nullopt};
    const ReadSourceContext blank{QStringLiteral(" org.example.app "), QStringLiteral(" \n "), std::nullopt};
    struct Case {
        ContentSource source;
        std::optional<ReadSourceContext> context;
        const char* label;
    } cases[] = {
        {ContentSource::bookDocument, named, "Book/Doc"},
        {ContentSource::ocr, named, "OCR"},
        {ContentSource::clipboard, named, "Okular"},
        {ContentSource::clipboard, blank, " org.example.app "},
        {ContentSource::typedText, std::nullopt, "Typed Text"},
        {ContentSource::clipboard, std::nullopt, "Clipboard"},
        {ContentSource::selectedText, std::nullopt, "Selected Text"},
        {ContentSource::browserArticle, std::nullopt, "Browser Article"},
        {ContentSource::webArticle, std::nullopt, "Web Article"},
        {ContentSource::pdf, std::nullopt, "PDF"},
        {ContentSource::epub, std::nullopt, "EPUB"},
        {ContentSource::ocr, std::nullopt, "OCR"},
        {ContentSource::bookDocument, std::nullopt, "Book/Doc"},
    };
    for (const auto& c : cases) {
        const auto item = *PlaylistItem::make(QUuid::createUuid(), 0, QStringLiteral("T"), c.source,
                                              c.context, fixedTime(), {segment(0, QStringLiteral("x"))});
        EXPECT_EQ(item.sourceLabel(), QString::fromUtf8(c.label)) << c.label;
    }
}

TEST(PlaylistItem, JsonRoundTripKeepsEveryField)
{
    PlaylistSegment first = segment(0, QStringLiteral("مرحبا 👋🏽"));
    first.originalSourceText = QStringLiteral("<b>مرحبا</b>");
    first.estimatedDurationSeconds = 12.5;
    const auto item =
        *PlaylistItem::make(QUuid::createUuid(), 4, QStringLiteral("Title"), ContentSource::webArticle,
                            ReadSourceContext{QStringLiteral("org.mozilla.firefox"),
                                              QStringLiteral("Firefox"), QStringLiteral("Tab")},
                            QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC),
                            {first, segment(1, QStringLiteral("two"))});

    const auto json = item.toJson();
    EXPECT_EQ(json["source"], "webArticle");
    EXPECT_FALSE(json["segments"][1].contains("originalSourceText"));
    const auto back = PlaylistItem::fromJson(nlohmann::json::parse(json.dump()));
    ASSERT_TRUE(back) << back.error().toStdString();
    EXPECT_EQ(*back, item);

    auto noSegments = nlohmann::json::parse(json.dump());
    noSegments["segments"] = nlohmann::json::array();
    EXPECT_FALSE(PlaylistItem::fromJson(noSegments));
    auto badSource = nlohmann::json::parse(json.dump());
    badSource["source"] = "WebArticle";
    EXPECT_FALSE(PlaylistItem::fromJson(badSource));
}

TEST(PlaylistPlaybackLocation, JsonFormAndEquality)
{
    const QUuid itemID = QUuid::createUuid(), segmentID = QUuid::createUuid();
    const PlaylistPlaybackLocation bare{itemID, segmentID, 12, 3, std::nullopt, std::nullopt};

    const auto json = nlohmann::json::parse(bare.encoded().value().toStdString());
    EXPECT_EQ(json.size(), 4u);
    for (const char* key : {"itemID", "segmentID", "sourceUTF16Index", "chunkIndex"})
        EXPECT_TRUE(json.contains(key)) << key;
    EXPECT_EQ(json["itemID"], uuidString(itemID).toStdString()); // upper-case canonical form
    EXPECT_EQ(PlaylistPlaybackLocation::decoded(bare.encoded().value()).value(), bare);

    auto withFalse = json;
    withFalse["terminalCompletion"] = false;
    const auto falseRead = PlaylistPlaybackLocation::fromJson(withFalse).value();
    EXPECT_EQ(falseRead.terminalCompletion, std::optional<bool>(false));
    EXPECT_NE(falseRead, bare);

    PlaylistPlaybackLocation timed = bare;
    timed.approximateElapsedSeconds = 2.5;
    EXPECT_NE(timed, bare);
    timed.terminalCompletion = true;
    EXPECT_EQ(PlaylistPlaybackLocation::decoded(timed.encoded().value()).value(), timed);
    timed.approximateElapsedSeconds = INFINITY;
    EXPECT_FALSE(timed.encoded());
}

TEST(PlaylistPlaybackLocation, DecodingRules)
{
    const std::string item = "\"itemID\":\"e621e1f8-c36c-495a-93fc-0c247a3e6e5f\"";
    const std::string segment = "\"segmentID\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\"";
    struct Case {
        std::string json;
        bool decodes;
    } cases[] = {
        {"{" + item + "," + segment + ",\"sourceUTF16Index\":1,\"chunkIndex\":0}", true},
        {"{" + item + "," + segment +
             ",\"sourceUTF16Index\":1,\"chunkIndex\":0,\"approximateElapsedSeconds\":null,"
             "\"terminalCompletion\":null,\"future\":[1]}",
         true},
        {"{" + item + "," + segment + ",\"sourceUTF16Index\":1.0,\"chunkIndex\":0}", true},
        {"{" + item + "," + segment + ",\"chunkIndex\":0}", false},
        {"{" + item + "," + segment + ",\"sourceUTF16Index\":\"1\",\"chunkIndex\":0}", false},
        {"{" + item + "," + segment + ",\"sourceUTF16Index\":1.5,\"chunkIndex\":0}", false},
        {"{" + item + ",\"segmentID\":\"not-a-uuid\",\"sourceUTF16Index\":1,\"chunkIndex\":0}", false},
        {"{" + item + "," + segment + ",\"sourceUTF16Index\":1,\"chunkIndex\":0,\"terminalCompletion\":1}",
         false},
        {"[1,2]", false},
        {"{\"itemID\"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaylistPlaybackLocation::decoded(QByteArray::fromStdString(c.json)).ok(), c.decodes)
            << c.json;
}

TEST(PlaylistRowDuration, CompactAndSpokenTexts)
{
    struct Case {
        double seconds;
        const char* compact;
        const char* spoken;
    } cases[] = {
        {0, "0 sec", "0 seconds"},
        {0.4, "1 sec", "1 second"},
        {59, "59 sec", "59 seconds"},
        {59.2, "1:00", "1 minute"},
        {61, "1:01", "1 minute 1 second"},
        {62, "1:02", "1 minute 2 seconds"},
        {125, "2:05", "2 minutes 5 seconds"},
        {3600, "60:00", "60 minutes"},
        {3661, "61:01", "61 minutes 1 second"},
        {3725, "62:05", "62 minutes 5 seconds"},
        {-3, "0 sec", "0 seconds"},
        {std::nan(""), "0 sec", "0 seconds"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(playlistRowDurationText(c.seconds), QLatin1String(c.compact)) << c.seconds;
        EXPECT_EQ(playlistRowDurationAccessibilityText(c.seconds), QLatin1String(c.spoken)) << c.seconds;
    }
}

TEST(PlaylistEditHistoryEntry, TitlesAndEquality)
{
    const auto a = item(QUuid::createUuid(), 0), b = item(QUuid::createUuid(), 1),
               c = item(QUuid::createUuid(), 2);
    auto removal = [](QList<PlaylistItem> items) { return PlaylistRemovalHistoryEntry{items, ids(items)}; };
    struct Case {
        PlaylistEditHistoryEntry entry;
        const char* undo;
        const char* redo;
    } cases[] = {
        {PlaylistEditHistoryEntry::removal(removal({a})), "Undo Remove", "Redo Remove"},
        {PlaylistEditHistoryEntry::removal(removal({a, b, c})), "Undo Remove 3 Items", "Redo Remove 3 Items"},
        {PlaylistEditHistoryEntry::removal(removal({})), "Undo Remove 0 Items", "Redo Remove 0 Items"},
        {PlaylistEditHistoryEntry::clear(removal({a})), "Undo Clear Playlist", "Redo Clear Playlist"},
        {PlaylistEditHistoryEntry::reorder({{a.id(), b.id()}, {b.id(), a.id()}}), "Undo Reorder",
         "Redo Reorder"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.entry.undoActionTitle(), QLatin1String(c.undo));
        EXPECT_EQ(c.entry.redoActionTitle(), QLatin1String(c.redo));
    }
    EXPECT_NE(PlaylistEditHistoryEntry::removal(removal({a})), PlaylistEditHistoryEntry::clear(removal({a})));
    EXPECT_EQ(PlaylistEditHistoryEntry::clear(removal({a})), PlaylistEditHistoryEntry::clear(removal({a})));
}

TEST(PlaylistHistorySelectionChange, EveryChangeIsNewAndIdSetsDeduplicate)
{
    const auto a = item(QUuid::createUuid(), 0);
    using Action = PlaylistHistorySelectionChange::Action;
    EXPECT_NE(PlaylistHistorySelectionChange::make(Action::remove, {a.id()}),
              PlaylistHistorySelectionChange::make(Action::remove, {a.id()}));
    EXPECT_TRUE(playlistItemIDSet({}).isEmpty());
    EXPECT_EQ(playlistItemIDSet({a, a}), QSet<QUuid>{a.id()});
}

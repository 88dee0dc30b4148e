#include "Vevozozu/playlist/PlaylistSearch.h"
#include "Vevozozu/playlist/SQLitePlaylistStore.h"
#include "Vevozozu/playlist/tests/PlaylistFixtures.h"

#include <QDir>
#include <QStringMatcher>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vz;
using namespace vz::test;

namespace {

PlaylistItem titled(const QString& title, QList<QString> texts,
                    std::optional<QString> original = std::nullopt)
{
    QList<PlaylistSegment> segments;
    for (qsizetype i = 0; i < texts.size(); ++i)
        segments.append({QUuid::createUuid(), i, texts[i], original, 1});
    return *PlaylistItem::make(QUuid::createUuid(), 0, title, ContentSource::clipboard, std::nullopt,
                               fixedTime(), segments);
}

QStringList titlesOf(const QList<PlaylistItem>& items)
{
    QStringList out;
    for (const auto& i : items)
        out << i.title();
    return out;
}

} // namespace

TEST(PlaylistSearch, MatchesTitlesAndReadingTextIgnoringCaseOnly)
{
    const QList<PlaylistItem> items{
        titled(QStringLiteral("Café notes"), {QStringLiteral("first")}),
        titled(QStringLiteral("RIVER"), {QStringLiteral("plain")}),
        titled(QStringLiteral("Second"), {QStringLiteral("opening"), QStringLiteral("the harbour at dawn")}),
        titled(QStringLiteral("Spanning"), {QStringLiteral("ends here"), QStringLiteral("starts there")}),
        titled(QStringLiteral("Prepared"), {QStringLiteral("spoken words")},
               QStringLiteral("captured secret")),
        titled(QStringLiteral("Wide"), {QStringLiteral("ＦＵＬＬ width")}),
    };
    struct Case {
        QString query;
        QStringList titles;
    } cases[] = {
        {QStringLiteral(" \n\t "), titlesOf(items)},
        {QStringLiteral("river"), {"RIVER"}},
        {QStringLiteral("  NOTES\n"), {"Café notes"}},
        {QStringLiteral("cafe"), {}},
        {QStringLiteral("CAFÉ"), {"Café notes"}},
        {QStringLiteral("HARBOUR AT"), {"Second"}},
        {QStringLiteral("harbour  at"), {}},
        {QStringLiteral("here\n\nstarts"), {"Spanning"}},
        {QStringLiteral("herestarts"), {}},
        {QStringLiteral("secret"), {}},
        {QStringLiteral("full"), {}},
        {QStringLiteral("ｆｕｌｌ"), {"Wide"}},
        {QStringLiteral("e"), {"Café notes", "RIVER", "Second", "Spanning", "Prepared", "Wide"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(titlesOf(filteredPlaylistItems(items, c.query)), c.titles) << c.query.toStdString();
    EXPECT_TRUE(filteredPlaylistItems({}, QStringLiteral("x")).isEmpty());
}

// The folded texts match exactly where a case-insensitive matcher over the original texts does, also
// for letters whose folding is not their lower case and for letters outside the basic plane.
TEST(PlaylistSearch, TheFoldedIndexFindsWhatTheCaseInsensitiveMatcherFinds)
{
    const QStringList texts{
        QStringLiteral("Straße am See"),     QStringLiteral("STRASSE"),
        QStringLiteral("ΣΟΦΊΑ σοφία ς"),     QStringLiteral("\u212A elvin"),
        QStringLiteral("İstanbul ıstakoz"),  QStringLiteral("\U00010400 deseret \U00010428"),
        QStringLiteral("ﬁne ligature"),      QStringLiteral("µ micro Μ"),
        QStringLiteral("\uFF21\uFF22 wide"), QStringLiteral("plain")};
    const QStringList queries{QStringLiteral("straße"),
                              QStringLiteral("ss"),
                              QStringLiteral("σοφία"),
                              QStringLiteral("ς"),
                              QStringLiteral("k elvin"),
                              QStringLiteral("kelvin"),
                              QStringLiteral("i̇stanbul"),
                              QStringLiteral("istanbul"),
                              QStringLiteral("ı"),
                              QStringLiteral("\U00010428"),
                              QStringLiteral("\U00010400 DESERET"),
                              QStringLiteral("fine"),
                              QStringLiteral("ﬁ"),
                              QStringLiteral("µ"),
                              QStringLiteral("μ"),
                              QStringLiteral("\uFF41"),
                              QStringLiteral("PLAIN")};
    QList<PlaylistItem> items;
    for (const QString& text : texts)
        items.append(titled(QStringLiteral("t"), {text}));
    const PlaylistSearchIndex index(items);
    for (const QString& query : queries) {
        const QStringMatcher reference(query, Qt::CaseInsensitive);
        QList<bool> expected, found;
        const auto matches = index.filtered(query);
        for (const PlaylistItem& item : items) {
            expected.append(reference.indexIn(item.segments()[0].fullText.load().value()) >= 0);
            found.append(std::any_of(matches.begin(), matches.end(),
                                     [&](const PlaylistItem& m) { return m.id() == item.id(); }));
        }
        EXPECT_EQ(found, expected) << query.toStdString();
    }
}

// Items a SQLite store read back, whose texts the index does not hold: within its folding budget it
// reads and folds them once, past it it reads them back for each query, a segment at a time. Either way
// it finds what the search over whole texts finds, words deep in a long article and across segments
// included.
TEST(PlaylistSearch, StoredTextsAreSearchedAsWholeOnesAre)
{
    QString longText;
    while (longText.size() < 2'000'000)
        longText += QStringLiteral("The tide came in over the flats and the gulls rose. ");
    const QList<PlaylistItem> whole{
        titled(QStringLiteral("Long"), {longText + QStringLiteral("LIGHTHOUSE keeper"),
                                        QStringLiteral("at the start of the next page"), longText}),
        titled(QStringLiteral("Second"), {QStringLiteral("opening"), QStringLiteral("the harbour at dawn")}),
        titled(QStringLiteral("Spanning"), {QStringLiteral("ends here"), QStringLiteral("starts there")}),
        titled(QStringLiteral("Wide"), {QStringLiteral("ＦＵＬＬ width \U0001F600 Ǆemal")}),
    };
    QTemporaryDir folder;
    SQLitePlaylistStore store(
        QUrl::fromLocalFile(QDir(folder.path()).filePath(SQLitePlaylistStore::fileName)));
    for (const auto& item : whole)
        ASSERT_TRUE(store.appendItem(item).ok());
    const auto stored = store.loadSnapshot().value().items;
    ASSERT_FALSE(stored[0].segments()[0].fullText.isHeldWhole());

    const QString queries[] = {
        QStringLiteral("lighthouse KEEPER"),
        QStringLiteral("keeper\n\nat the"),
        QStringLiteral("page\n\nThe tide"),
        QStringLiteral("flats and the gulls"),
        QStringLiteral("keeperat"),
        QStringLiteral("HARBOUR AT"),
        QStringLiteral("here\n\nstarts"),
        QStringLiteral("ｆｕｌｌ"),
        QStringLiteral("ǆEMAL"),
        QStringLiteral("\U0001F600"),
        QStringLiteral("absent words"),
    };
    for (const qsizetype budget : {qsizetype(0), PlaylistSearchIndex::defaultFoldedTextBudget}) {
        const PlaylistSearchIndex index(stored, nullptr, budget);
        for (const QString& query : queries)
            EXPECT_EQ(titlesOf(index.filtered(query)), titlesOf(filteredPlaylistItems(whole, query)))
                << query.toStdString() << " within a budget of " << budget;
    }
    EXPECT_EQ(titlesOf(PlaylistSearchIndex(stored, nullptr, 0).filtered(QStringLiteral("lighthouse"))),
              QStringList{"Long"});
}

namespace {

// Texts kept apart from the items, as a store keeps them, counting each read back.
class CountingTexts final : public PlaylistTextSource {
public:
    Result<QString, PlaylistStoreError> loadText(const QUuid& segmentID, PlaylistTextField) override
    {
        ++loads;
        return texts.value(segmentID);
    }
    PlaylistItem item(const QString& title, const QString& text)
    {
        const QUuid id = QUuid::createUuid();
        texts.insert(id, text);
        const PlaylistText stored = PlaylistText::stored(self.lock(), id, PlaylistTextField::fullText,
                                                         text.size(), text.left(PlaylistText::previewLength));
        return *PlaylistItem::make(QUuid::createUuid(), 0, title, ContentSource::clipboard, std::nullopt,
                                   fixedTime(), {{id, 0, stored, std::nullopt, 1}});
    }

    QHash<QUuid, QString> texts;
    int loads = 0;
    std::weak_ptr<CountingTexts> self; // the texts it makes hold it, not itself
};

} // namespace

// Typing and taking characters back over texts the index does not hold: a text that contains a query
// contains every part of it, so each step reads back only the texts the earlier answers leave open, and
// finds what the search over whole texts finds.
TEST(PlaylistSearch, ATypedQueryReadsBackOnlyTheTextsEarlierAnswersLeaveOpen)
{
    auto texts = std::make_shared<CountingTexts>();
    texts->self = texts;
    const QList<PlaylistItem> stored{
        texts->item(QStringLiteral("Alpha"), QStringLiteral("down by the river bank")),
        texts->item(QStringLiteral("Beta"), QStringLiteral("a rival team")),
        texts->item(QStringLiteral("Gamma"), QStringLiteral("nothing here")),
        texts->item(QStringLiteral("River guide"), QStringLiteral("stones and a BANK")),
    };
    QList<PlaylistItem> whole;
    for (const PlaylistItem& item : stored)
        whole.append(*PlaylistItem::make(
            item.id(), 0, item.title(), item.source(), std::nullopt, fixedTime(),
            {{item.segments()[0].id, 0, texts->texts.value(item.segments()[0].id), std::nullopt, 1}}));
    const PlaylistSearchIndex index(stored, nullptr, 0);
    struct Step {
        QString query;
        int reads; // "River guide" matches "ri…" by its title, unread
    } steps[] = {
        {QStringLiteral("ri"), 3},     {QStringLiteral("riv"), 2},  {QStringLiteral("RIVE"), 2},
        {QStringLiteral("river "), 1}, {QStringLiteral("rive"), 0}, {QStringLiteral("ri"), 0},
        {QStringLiteral("r"), 1},      {QStringLiteral("bank"), 4}, {QStringLiteral("river bank"), 2},
        {QStringLiteral("ban"), 2},    {QStringLiteral("x"), 4},
    };
    for (const Step& step : steps) {
        const int before = texts->loads;
        EXPECT_EQ(titlesOf(index.filtered(step.query)), titlesOf(filteredPlaylistItems(whole, step.query)))
            << step.query.toStdString();
        EXPECT_EQ(texts->loads - before, step.reads) << step.query.toStdString();
    }
}

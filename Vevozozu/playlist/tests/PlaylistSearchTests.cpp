#include "Vevozozu/playlist/PlaylistSearch.h"
#include "Vevozozu/playlist/tests/PlaylistFixtures.h"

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

#include "Vevozozu/web-article/ArticleListeningCleanup.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace vz {
namespace {

using C = ArticleListeningCleanup;

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(ArticleListeningCleanup, RemovesNonArticleElements)
{
    const struct {
        const char* html;
        const char* kept;
    } cases[] = {
        {"<p>A</p><FIGURE class=\"x\">\n<img src=a>\ncaption\n</FIGURE><p>B</p>", "<p>A</p> <p>B</p>"},
        {"<div><script type=x>var a = '<p>';</script>Text</div>", "<div> Text</div>"},
        {"a<img src=\"x.png\"/>b<source srcset=x>c", "a b c"},
        {"<div class=\"box newsletter-signup\"><p>Join</p></div><p>Story</p>", " <p>Story</p>"},
        {"<ul id='share-buttons'><li>x</li></ul>Rest", " Rest"},
        {"<aside>outer <aside>inner</aside> tail</aside>!", "  tail</aside>!"},
        {"<p class=\"lead\">Keep</p>", "<p class=\"lead\">Keep</p>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(C::removingNonArticleElements(s(c.html)), s(c.kept)) << c.html;
}

TEST(ArticleListeningCleanup, PlainTextOfHTML)
{
    EXPECT_EQ(C::listeningParagraphs(C::plainText(s("<h1>Title</h1><p>One &amp; two.</p><p>Three</p>"))),
              s("Title\n\nOne & two.\n\nThree"));
}

TEST(ArticleListeningCleanup, ListeningParagraphsDropBoilerplate)
{
    const QString longLine = s("Read more: ") + QString(175, u'x'); // 186 characters: never dropped by prefix
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {s("First\n ADVERTISEMENT \nSecond"), s("First\n\nSecond")},
        {s("  read    more  \nKept"), s("Kept")},
        {s("Photo: A man at a desk.\nKept"), s("Kept")},
        {s("Nice related stories here\nKept"), s("Kept")},
        {s("This is related to that.\nKept"), s("This is related to that.\n\nKept")},
        {longLine, longLine},
        {s("\n \t \n  a \t  b  \r\n\r\nc\u2028d"), s("a b\n\nc\n\nd")},
        {s("Share\nSubscribe\nsign up"), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(C::listeningParagraphs(c.text), c.expected) << qPrintable(c.text);
}

TEST(ArticleListeningCleanup, TitleComposition)
{
    EXPECT_EQ(C::composeListeningText(s("The  Big STORY"), s("the big story\nBody")),
              s("the big story\nBody"));
    EXPECT_EQ(C::composeListeningText(s("Headline"), s(" Body ")), s("Headline\n\nBody"));
    EXPECT_EQ(C::composeListeningText(s("Advertisement"), s("Body")), s("Body"));
    EXPECT_EQ(C::composeListeningText(s("Headline"), s("  ")), s("Headline"));
    EXPECT_EQ(C::displayTitle(s("  "), s(" Fallback ")), s(" Fallback "));
    EXPECT_EQ(C::displayTitle(s(" T \n"), s("F")), s("T"));
    EXPECT_EQ(C::comparisonKey(s("  A \t B\nC ")), s("a b c"));
}

TEST(ArticleListeningCleanup, ListeningTextTakesTheHTMLBodyOrElseThePlainText)
{
    EXPECT_EQ(C::listeningText(s("T"), s("F"), QString(), s("Plain body")), s("T\n\nPlain body"));
    const QString onlyClutter = s("<figure><figcaption>Cap</figcaption></figure><script>x()</script>"
                                  "<div class=\"ad advertisement\">Buy</div>");
    EXPECT_EQ(C::listeningText(QString(), s("Site"), onlyClutter, s("Fallback text")),
              s("Site\n\nFallback text"));
    EXPECT_EQ(C::listeningText(s("T"), s("F"), s("<p>From HTML</p>"), s("Plain")), s("T\n\nFrom HTML"));
    EXPECT_EQ(C::listeningText(s("T"), s("F"), s("<p>Share</p>"), s("Related")), QString());
}

// A page built to make the lazy patterns scan on and on must not hold the thread: the HTML is given up and
// the plain text read instead.
TEST(ArticleListeningCleanup, HostileHTMLIsGivenUpWithinTheLimit)
{
    QString hostile;
    for (int i = 0; i < 60'000; ++i)
        hostile += s("<figure><div class=\"share\">");
    EXPECT_EQ(C::listeningText(s("T"), s("F"), hostile, s("Plain")), s("T\n\nPlain"));

    const QString oversized = s("<p>") + QString(C::maximumHTMLLength, u'a') + s("</p>");
    EXPECT_EQ(C::removingNonArticleElements(oversized), QString());
}

} // namespace
} // namespace vz

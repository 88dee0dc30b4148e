#include "Vevozozu/web-article/ArticleListeningCleanup.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

using C = ArticleListeningCleanup;

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The article's text, a paragraph per block, as the listener hears it.
QString heard(const char* html)
{
    return C::listeningParagraphs(C::articleText(s(html)));
}

TEST(ArticleListeningCleanup, DropsNonArticleSubtreesAndKeepsTheRest)
{
    const struct {
        const char* name;
        const char* html;
        const char* heard;
    } cases[] = {
        {"figure with its caption", "<p>A</p><FIGURE class=\"x\">\n<img src=a>\ncaption\n</FIGURE><p>B</p>",
         "A\n\nB"},
        {"script holding a tag", "<div><script type=x>var a = '<p>';</script>Text</div>", "Text"},
        {"void media elements", "a<img src=\"x.png\"/>b<source srcset=x>c", "abc"},
        {"picture, a tag the parser does not know", "<p>A<picture><span>alt</span></picture>B</p>", "AB"},
        {"class word", "<div class=\"box newsletter-signup\"><p>Join</p></div><p>Story</p>", "Story"},
        {"id word", "<ul id='share-buttons'><li>x</li></ul>Rest", "Rest"},
        {"nested asides", "<aside>outer <aside>inner</aside> tail</aside>!", "!"},
        {"nested share bar goes whole",
         "<div class=\"share-bar\"><div><a>Facebook</a></div><div><a>Email</a></div></div><p>Story</p>",
         "Story"},
        {"share bar inside a share bar", "<div class=share><div class=share>a</div>b</div><p>After</p>",
         "After"},
        {"camel-case class word", "<div class=\"socialLinks\">Follow</div><p>Kept</p>", "Kept"},
        {"sign-up as two words", "<div id=\"sign_up\">Join</div><p>Kept</p>", "Kept"},
        {"role navigation", "<div role=\"navigation\">Home</div><p>Kept</p>", "Kept"},
        {"label mentioning social is no reason",
         "<p aria-label=\"On social media\">The paragraph about social media.</p>",
         "The paragraph about social media."},
        {"shareholders is another word",
         "<section id=\"shareholders-letter\"><h2>To our shareholders</h2><p>A good year.</p></section>",
         "To our shareholders\n\nA good year."},
        {"words inside a word are no words", "<div class=\"socialite unrelated\">Kept</div>", "Kept"},
        {"other classes kept", "<p class=\"lead\">Keep</p>", "Keep"},
        {"blocks and entities", "<h1>Title</h1><p>One &amp; two.</p><p>Three</p>",
         "Title\n\nOne & two.\n\nThree"},
        {"a paragraph's source lines are one line", "<p>one\ntwo</p><p>three</p>", "one two\n\nthree"},
        {"unclosed paragraphs", "<p>One<p>Two<li>Three", "One\n\nTwo\n\nThree"},
        {"misnested inline elements", "<p><b>bold <i>both</b> italic</i></p>", "bold both italic"},
        {"text of a comment", "<p>A<!-- <div class=share>x</div> -->B</p>", "AB"},
        {"title element", "<title>Tab</title><p>Body</p>", "Body"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(heard(c.html), s(c.heard)) << c.name;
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

// A page built to hold the parser (each element it opens is checked against every open one) or to exhaust
// memory is given up unparsed and the plain text read instead; a deep but legal page is read.
TEST(ArticleListeningCleanup, HostileHTMLIsGivenUp)
{
    const auto repeated = [](const char* unit, int times) {
        QString out;
        for (int i = 0; i < times; ++i)
            out += s(unit);
        return out;
    };
    const struct {
        const char* name;
        QString html;
    } cases[] = {
        {"open elements", repeated("<div>", 300'000)},
        {"slashes close nothing", repeated("<div/>", 300'000)},
        {"stray end tags close nothing", repeated("<div></span>", 200'000)},
        {"one past the depth", repeated("<div>", C::maximumNestingDepth + 1) + s("text")},
        {"longer than the bound", s("<p>") + QString(C::maximumHTMLLength, u'a') + s("</p>")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(C::articleText(c.html), QString()) << c.name;
        EXPECT_EQ(C::listeningText(s("T"), s("F"), c.html, s("Plain")), s("T\n\nPlain")) << c.name;
    }

    const QString deepest = repeated("<div>", C::maximumNestingDepth) + s("text") +
                            repeated("</div>", C::maximumNestingDepth) + repeated("<p>x</p>", 50'000);
    EXPECT_EQ(C::listeningParagraphs(C::articleText(deepest)).left(9), s("text\n\nx\n\n"));
}

} // namespace
} // namespace vz

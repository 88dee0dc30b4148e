/*
 * Builds the text to be read aloud from an article's HTML, or from its plain text when the HTML
 * yields nothing. listeningText drives it: articleText checks size and nesting, parses and walks
 * the tree into raw lines, listeningParagraphs tidies and filters those lines, and
 * composeListeningText adds the title. An empty string is the signal between the steps, so a
 * refused page and a page of pure boilerplate take the same fallback.
 */
#include "Vevozozu/web-article/ArticleListeningCleanup.h"

#include "platform/unicode/Unicode.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace vz {

namespace {

using unicode::Regex;

// Compared with a lower-cased line, so entries must be lower-case. The trailing space in entries
// without a colon ends the word: "share this " does not match "share thistle seeds".
constexpr std::array prefixes{
    "photo:",     "image:",   "credit:",    "caption:",    "photograph:",  "photo by ",    "image by ",
    "read more:", "related:", "more from ", "share this ", "sign up for ", "subscribe to "};
// Looked for anywhere in a short line, also in lower case.
constexpr std::array phrases{
    "getty images",      "associated press photo", "newsletter sign-up", "newsletter signup",
    "you may also like", "related stories",        "share on facebook",  "share on x",
    "share on twitter"};

// Compiled once for the process and never changed.
struct Patterns {
    Regex whitespaceRun = Regex::fromLiteral(QStringLiteral("\\s+"));
};

const Patterns& patterns()
{
    // Built at the first call; the language makes that initialisation thread-safe.
    static const Patterns compiled;
    return compiled;
}

// The name of an element the parser has no tag for ("picture" among them), lower-case.
std::string unknownTagName(const GumboElement& element)
{
    GumboStringPiece name = element.original_tag;
    // Narrows the piece from the whole source tag to its name, so <Picture class="a"> becomes
    // Picture. It changes its argument, hence the copy above.
    gumbo_tag_from_original_text(&name);
    // An element the parser added itself has no source text, so data can be null; the name is then
    // empty.
    std::string out(name.data ? name.data : "", name.length);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Subtrees that are never article text, whatever they hold.
bool isDroppedElement(const GumboElement& element)
{
    switch (element.tag) {
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_VIDEO:
    case GUMBO_TAG_AUDIO:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_SVG:
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_SOURCE:
    case GUMBO_TAG_TEMPLATE:
        return true;
    case GUMBO_TAG_UNKNOWN:
        return unknownTagName(element) == "picture";
    default:
        return false;
    }
}

// Elements whose text stands on lines of its own.
bool isBlock(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_P:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_MAIN:
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_DETAILS:
    case GUMBO_TAG_SUMMARY:
    // These two hold no text, so they only add line breaks; the empty lines this makes are dropped
    // by listeningParagraphs.
    case GUMBO_TAG_HR:
    case GUMBO_TAG_BR:
        return true;
    default:
        return false;
    }
}

// The words of a class, id or role value: split at anything but letters and digits and where a lower-case
// letter meets an upper-case one ("share-bar", "share_bar", "shareBar" all hold "share").
std::vector<std::string> words(std::string_view value)
{
    std::vector<std::string> out;
    std::string word;
    char previous = 0;
    for (const char c : value) {
        const bool alnum = std::isalnum(static_cast<unsigned char>(c));
        const bool upper = std::isupper(static_cast<unsigned char>(c));
        // Only a step from lower to upper case splits: "sidePromo" gives "side" and "promo",
        // "adBOX" gives "ad" and "box". Digits stay in their word, so "promo2" is not "promo".
        if (!alnum || (upper && std::islower(static_cast<unsigned char>(previous)))) {
            if (!word.empty())
                out.push_back(std::move(word));
            // A moved-from string has no guaranteed content, so it is emptied before reuse.
            word.clear();
        }
        if (alnum)
            word += char(std::tolower(static_cast<unsigned char>(c)));
        // Kept in its original case; the letters in word are already lowered and could not show a
        // case change.
        previous = c;
    }
    if (!word.empty())
        out.push_back(std::move(word));
    return out;
}

bool isNoiseWord(std::string_view word)
{
    // Matched against whole lower-case words, so a plural or compound needs an entry of its own.
    static constexpr std::array<std::string_view, 15> noise{
        "advert",    "advertisement", "advertisements", "newsletter", "signup",
        "subscribe", "related",       "share",          "sharing",    "social",
        "promo",     "sponsor",       "sponsored",      "navigation", "complementary"};
    return std::find(noise.begin(), noise.end(), word) != noise.end();
}

bool hasNoiseWord(const GumboElement& element)
{
    for (const char* name : {"class", "id", "role"}) {
        const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
        if (!attribute)
            continue;
        const auto list = words(attribute->value);
        for (size_t i = 0; i < list.size(); ++i) {
            // "sign-up" and "signUp" are split into two words, so the pair is looked for in order
            // besides the single word "signup".
            if (isNoiseWord(list[i]) || (list[i] == "sign" && i + 1 < list.size() && list[i + 1] == "up"))
                return true;
        }
    }
    return false;
}

// Whether the tags nest deeper than the limit, counted without parsing: a start tag opens an element
// (a void one none: the "/" of "<div/>" closes nothing in HTML), an end tag closes the element last opened
// when it names it and nothing otherwise. The parser closes elements this count keeps open (an end tag
// of an ancestor, a "<p>" in a "<p>") and opens only the few it implies ("<tbody>", "<tr>"), so a page
// that passes nests at most a small multiple of the limit in the tree.
bool nestsDeeperThan(std::string_view html, int limit)
{
    // Void tags have no end tag, so counting them would never be undone: 300 "<br>" in a row would
    // pass a limit of 256.
    static constexpr std::array<std::string_view, 15> voidTags{"area",   "base",  "br",    "col",   "embed",
                                                               "hr",     "img",   "input", "link",  "meta",
                                                               "source", "track", "wbr",   "param", "keygen"};
    std::vector<std::string> open;
    size_t i = 0;
    while ((i = html.find('<', i)) != std::string_view::npos) {
        // Tags inside a comment open nothing, so the scan jumps past its end mark.
        if (html.substr(i, 4) == "<!--") {
            const size_t end = html.find("-->", i + 4);
            if (end == std::string_view::npos)
                return false;
            i = end + 3;
            continue;
        }
        const bool closing = i + 1 < html.size() && html[i + 1] == '/';
        const size_t nameStart = i + (closing ? 2 : 1);
        size_t nameEnd = nameStart;
        while (nameEnd < html.size() && std::isalnum(static_cast<unsigned char>(html[nameEnd])))
            ++nameEnd;
        // A "<" without a letter after it, as in "a < b", "<3" or "<!doctype", is no tag. Going on
        // from nameStart moves forward each time, so the loop ends.
        if (nameEnd == nameStart || !std::isalpha(static_cast<unsigned char>(html[nameStart]))) {
            i = nameStart;
            continue;
        }
        std::string name(html.substr(nameStart, nameEnd - nameStart));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (closing) {
            // Only the innermost element is compared: in "<div><p></div>" the end tag meets "p",
            // closes nothing and the count stays at 2.
            if (!open.empty() && open.back() == name)
                open.pop_back();
        } else if (std::find(voidTags.begin(), voidTags.end(), name) == voidTags.end()) {
            open.push_back(std::move(name));
            // The limit itself is allowed: with 256, the 257th open element ends the scan.
            if (open.size() > size_t(limit))
                return true;
        }
        i = nameEnd;
    }
    return false;
}

// A parse tree that is freed when it goes.
struct ParsedHTML {
    GumboOutput* output;
    // The tree points into these bytes (unknownTagName reads them), so the array must outlive this
    // object.
    explicit ParsedHTML(const QByteArray& utf8)
        : output(gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), size_t(utf8.size())))
    {
    }
    ~ParsedHTML() { gumbo_destroy_output(&kGumboDefaultOptions, output); }
    // A copy would free the same tree twice.
    ParsedHTML(const ParsedHTML&) = delete;
    ParsedHTML& operator=(const ParsedHTML&) = delete;
};

// The text of the tree in document order, with a line break around each block. Walks with a stack of its
// own, so the tree's depth never reaches the thread's stack.
QString textOf(const GumboNode* root)
{
    struct Step {
        const GumboNode* node;
        bool leaving; // a block's end: its closing line break
    };
    std::string text;
    std::vector<Step> steps{{root, false}};
    // A count and not a flag, since one <pre> can stand inside another and the inner end must not
    // switch it off.
    int preformatted = 0;
    while (!steps.empty()) {
        const Step step = steps.back();
        steps.pop_back();
        const GumboNode* node = step.node;
        if (step.leaving) {
            // Only blocks get a leaving step, so GUMBO_TAG_PRE must stay in isBlock; otherwise the
            // count would never fall and the rest of the page would keep its source line breaks.
            if (node->v.element.tag == GUMBO_TAG_PRE)
                --preformatted;
            text += '\n';
            continue;
        }
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
        case GUMBO_NODE_WHITESPACE:
            // Line breaks inside <pre> are kept, so each of its lines later becomes a paragraph.
            if (preformatted > 0) {
                text += node->v.text.text;
            } else {
                // Line breaks inside a paragraph's source are spaces, as a browser shows them.
                for (const char* c = node->v.text.text; *c; ++c)
                    text += (*c == '\n' || *c == '\r') ? ' ' : *c;
            }
            break;
        case GUMBO_NODE_DOCUMENT:
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const GumboVector* children = nullptr;
            if (node->type == GUMBO_NODE_DOCUMENT) {
                children = &node->v.document.children;
            } else {
                const GumboElement& element = node->v.element;
                // Leaves before any child is pushed, so nothing below the element is visited. A
                // match on the body element empties the whole text, and listeningText turns to the
                // plain text.
                if (isDroppedElement(element) || hasNoiseWord(element))
                    break;
                if (isBlock(element.tag)) {
                    text += '\n';
                    // Pushed before the children, so it is popped after all of them:
                    // "<p>a<b>b</b></p>" gives a break, "ab" and a break.
                    steps.push_back({node, true});
                }
                if (element.tag == GUMBO_TAG_PRE)
                    ++preformatted;
                children = &element.children;
            }
            // Pushed last to first, so that the first child is popped first and the text keeps
            // document order. The index is unsigned, hence the test before the decrement.
            for (unsigned int i = children->length; i-- > 0;)
                steps.push_back({static_cast<const GumboNode*>(children->data[i]), false});
            break;
        }
        case GUMBO_NODE_COMMENT:
            break;
        }
    }
    return QString::fromStdString(text);
}

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

QStringList lines(const QString& text)
{
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A carriage return and line feed count as two breaks, so they leave an empty line
        // between; listeningParagraphs drops it.
        if (isLineBreak(text.at(i))) {
            out.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    // The rest is added even when empty, so the list has at least one entry.
    out.append(text.mid(start));
    return out;
}

bool isBoilerplate(const QString& line)
{
    const QString lower = line.toLower().trimmed();
    // The whole line has to match here: "Share" goes, "Share prices fell" stays.
    if (lower.isEmpty() || ArticleListeningCleanup::boilerplateLines().contains(lower))
        return true;
    // Counted in visible characters: a line of 180 is still tested below, one of 181 is kept, so a
    // long paragraph that mentions Getty Images survives.
    if (unicode::graphemeCount(line) > ArticleListeningCleanup::shortLineLength)
        return false;
    for (const char* prefix : prefixes)
        if (lower.startsWith(QLatin1String(prefix)))
            return true;
    for (const char* phrase : phrases)
        if (lower.contains(QLatin1String(phrase)))
            return true;
    return false;
}

} // namespace

const QSet<QString>& ArticleListeningCleanup::boilerplateLines()
{
    // Looked up with a trimmed, lower-cased line, so entries must be lower-case.
    static const QSet<QString> lines{QStringLiteral("advertisement"),
                                     QStringLiteral("advertisements"),
                                     QStringLiteral("skip advertisement"),
                                     QStringLiteral("skip advertisements"),
                                     QStringLiteral("sponsored content"),
                                     QStringLiteral("sponsored"),
                                     QStringLiteral("read more"),
                                     QStringLiteral("related"),
                                     QStringLiteral("share"),
                                     QStringLiteral("shares"),
                                     QStringLiteral("subscribe"),
                                     QStringLiteral("sign up")};
    return lines;
}

QString ArticleListeningCleanup::articleText(const QString& html)
{
    // Counts UTF-16 units and comes first, so an oversized page is not even converted.
    if (html.size() > maximumHTMLLength)
        return {};
    // Declared before the parse tree, and so destroyed after it, as the tree refers to these
    // bytes.
    const QByteArray utf8 = html.toUtf8();
    if (nestsDeeperThan(std::string_view(utf8.constData(), size_t(utf8.size())), maximumNestingDepth))
        return {};
    const ParsedHTML parsed(utf8);
    return textOf(parsed.output->document);
}

QString ArticleListeningCleanup::listeningParagraphs(const QString& text)
{
    QStringList kept;
    for (const QString& raw : lines(text)) {
        // Whitespace is collapsed before the boilerplate test, so "Read", a tab and "more" still
        // match "read more".
        const QString line = patterns().whitespaceRun.replaceTemplate(raw, QStringLiteral(" ")).trimmed();
        if (!line.isEmpty() && !isBoilerplate(line))
            kept.append(line);
    }
    return kept.join(QStringLiteral("\n\n"));
}

QString ArticleListeningCleanup::displayTitle(const QString& title, const QString& fallback)
{
    const QString trimmed = title.trimmed();
    // The fallback is returned as given, untrimmed.
    return trimmed.isEmpty() ? fallback : trimmed;
}

QString ArticleListeningCleanup::comparisonKey(const QString& text)
{
    // Levels out case and spacing only; a difference in punctuation still makes two keys differ.
    return patterns().whitespaceRun.replaceTemplate(text, QStringLiteral(" ")).trimmed().toLower();
}

QString ArticleListeningCleanup::composeListeningText(const QString& title, const QString& body)
{
    // The title passes the same filter as the body, so a title of just "Advertisement" vanishes
    // and the body stands alone.
    const QString cleanTitle = listeningParagraphs(title);
    const QString trimmedBody = body.trimmed();
    if (cleanTitle.isEmpty())
        return trimmedBody;
    if (trimmedBody.isEmpty())
        return cleanTitle;
    const QString firstLine = lines(trimmedBody).value(0).trimmed();
    // The whole first line must equal the title: a body opening with "Big Story, part 2" still
    // gets "Big Story" put in front.
    if (comparisonKey(firstLine) == comparisonKey(cleanTitle))
        return trimmedBody;
    return cleanTitle + QStringLiteral("\n\n") + trimmedBody;
}

QString ArticleListeningCleanup::listeningText(const QString& title, const QString& fallbackTitle,
                                               const QString& contentHTML, const QString& textContent)
{
    QString body = listeningParagraphs(articleText(contentHTML));
    if (body.isEmpty())
        body = listeningParagraphs(textContent);
    // A title alone is not worth reading: without a body the result is empty, whatever the title.
    if (body.isEmpty())
        return {};
    return composeListeningText(displayTitle(title, fallbackTitle), body);
}

} // namespace vz

#include "Vevozozu/web-article/ArticleListeningCleanup.h"

#include "platform/unicode/Unicode.h"

#include <QDeadlineTimer>
#include <QTextDocumentFragment>

#include <array>
#include <vector>

namespace vz {

namespace {

using unicode::Regex;

constexpr std::array containerTags{"figure", "figcaption", "picture", "video", "audio", "iframe",
                                   "script", "style",      "nav",     "aside", "form",  "svg"};
constexpr std::array emptyTags{"img", "source"};
constexpr std::array prefixes{
    "photo:",     "image:",   "credit:",    "caption:",    "photograph:",  "photo by ",    "image by ",
    "read more:", "related:", "more from ", "share this ", "sign up for ", "subscribe to "};
constexpr std::array phrases{
    "getty images",      "associated press photo", "newsletter sign-up", "newsletter signup",
    "you may also like", "related stories",        "share on facebook",  "share on x",
    "share on twitter"};

// Compiled once for the process and never changed.
struct Patterns {
    std::vector<Regex> htmlPasses;
    Regex whitespaceRun = Regex::fromLiteral(QStringLiteral("\\s+"));
    Regex tag = Regex::fromLiteral(QStringLiteral("<[^>]+>"));

    Patterns()
    {
        for (const char* tag : containerTags)
            htmlPasses.push_back(
                Regex::fromLiteral(QStringLiteral("(?is)<%1\\b[^>]*>.*?</%1>").arg(QLatin1String(tag))));
        for (const char* tag : emptyTags)
            htmlPasses.push_back(
                Regex::fromLiteral(QStringLiteral("(?is)<%1\\b[^>]*(?:/?>)").arg(QLatin1String(tag))));
        const QString quote = QStringLiteral("['\"]");
        const QString unquoted = QStringLiteral("[^'\"]");
        htmlPasses.push_back(Regex::fromLiteral(
            QStringLiteral("(?is)<([a-z0-9]+)\\b[^>]*(?:class|id|aria-label)\\s*=\\s*") + quote + unquoted +
            QStringLiteral(
                "*(?:advertisement|newsletter|signup|sign-up|subscribe|related|share|social|promo|sponsor)") +
            unquoted + QStringLiteral("*") + quote + QStringLiteral("[^>]*>.*?</\\1>")));
    }
};

const Patterns& patterns()
{
    static const Patterns compiled;
    return compiled;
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
        if (isLineBreak(text.at(i))) {
            out.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    out.append(text.mid(start));
    return out;
}

bool isBoilerplate(const QString& line)
{
    const QString lower = line.toLower().trimmed();
    if (lower.isEmpty() || ArticleListeningCleanup::boilerplateLines().contains(lower))
        return true;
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

QString ArticleListeningCleanup::removingNonArticleElements(const QString& html)
{
    if (html.size() > maximumHTMLLength)
        return {};
    const QDeadlineTimer deadline(htmlPassMilliseconds);
    QString text = html;
    for (const Regex& pass : patterns().htmlPasses) {
        auto replaced = pass.replaceTemplateWithin(text, QStringLiteral(" "), deadline);
        if (!replaced)
            return {};
        text = std::move(*replaced);
    }
    return text;
}

QString ArticleListeningCleanup::plainText(const QString& html)
{
    if (!html.isValidUtf16())
        return patterns().tag.replaceTemplate(html, QStringLiteral(" "));
    return QTextDocumentFragment::fromHtml(QStringLiteral("<html><body>") + html +
                                           QStringLiteral("</body></html>"))
        .toPlainText();
}

QString ArticleListeningCleanup::listeningParagraphs(const QString& text)
{
    QStringList kept;
    for (const QString& raw : lines(text)) {
        const QString line = patterns().whitespaceRun.replaceTemplate(raw, QStringLiteral(" ")).trimmed();
        if (!line.isEmpty() && !isBoilerplate(line))
            kept.append(line);
    }
    return kept.join(QStringLiteral("\n\n"));
}

QString ArticleListeningCleanup::displayTitle(const QString& title, const QString& fallback)
{
    const QString trimmed = title.trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

QString ArticleListeningCleanup::comparisonKey(const QString& text)
{
    return patterns().whitespaceRun.replaceTemplate(text, QStringLiteral(" ")).trimmed().toLower();
}

QString ArticleListeningCleanup::composeListeningText(const QString& title, const QString& body)
{
    const QString cleanTitle = listeningParagraphs(title);
    const QString trimmedBody = body.trimmed();
    if (cleanTitle.isEmpty())
        return trimmedBody;
    if (trimmedBody.isEmpty())
        return cleanTitle;
    const QString firstLine = lines(trimmedBody).value(0).trimmed();
    if (comparisonKey(firstLine) == comparisonKey(cleanTitle))
        return trimmedBody;
    return cleanTitle + QStringLiteral("\n\n") + trimmedBody;
}

QString ArticleListeningCleanup::listeningText(const QString& title, const QString& fallbackTitle,
                                               const QString& contentHTML, const QString& textContent)
{
    QString body = listeningParagraphs(plainText(removingNonArticleElements(contentHTML)));
    if (body.isEmpty())
        body = listeningParagraphs(textContent);
    if (body.isEmpty())
        return {};
    return composeListeningText(displayTitle(title, fallbackTitle), body);
}

} // namespace vz

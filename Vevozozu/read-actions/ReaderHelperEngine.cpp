/*
 * Rewrites captured chat text so that it reads well aloud, then optionally passes it through the
 * speech normaliser. process is the entry point: it matches the source program to the built-in
 * profiles, runs each enabled behaviour in catalogue order on the output of the one before, and
 * records which of them changed the text. Header, emoji and punctuation rules work line by line;
 * mentions and URLs are handled on the whole text. Cheap character tests stand in front of the
 * costlier regular expressions and cluster splitting, so they must not reject a line that the full
 * rule would change.
 */
#include "Vevozozu/read-actions/ReaderHelperEngine.h"

#include "Vevozozu/read-actions/ReaderHelperBehaviors.h"
#include "Vevozozu/read-actions/ReaderHelperConfigurationStore.h"
#include "Vevozozu/read-actions/detail/LinkDetector.h"
#include "Vevozozu/text-preparation/SpeechTextNormalizer.h"
#include "platform/unicode/Unicode.h"

#include <algorithm>

namespace vz {

namespace {

using unicode::Regex;

// Compiled once; a pattern that does not compile stays absent and its step changes nothing.
struct Patterns {
    // The time stamp has to end the line, and a separator must stand before it.
    std::optional<Regex> speakerHeader;
    // Allows text after the stamp, captured as group 2, and does without the separator.
    std::optional<Regex> speakerHeaderWithMessage;
    std::optional<Regex> leadingDateStamp;
    // Matches tokens such as "<:wave:12>" and, with the a, "<a:wave:12>".
    std::optional<Regex> customEmojiToken;
    std::optional<Regex> imageWord;
    // A letter, digit or underscore before the @ rules out a match, so "me@host" is left alone.
    std::optional<Regex> mention;
};

const Patterns& patterns()
{
    static const Patterns p = [] {
        // Both fragments hold alternatives at their top level, so the patterns below wrap them in
        // (?:...). They have no capturing groups of their own; adding one would shift group 2,
        // which rewriteSpeakerHeader reads as the message.
        const QString stamp = QStringLiteral("\\d{1,2}:\\d{2}\\s?(?:AM|PM)(?:\\s+on\\s+.+)?|(?:Today|"
                                             "Yesterday)\\s+at\\s+\\d{1,2}:\\d{2}\\s?(?:AM|PM)"
                                             "|\\d{1,2}/\\d{1,2}/\\d{2,4},\\s*\\d{1,2}:\\d{2}\\s?(?:AM|PM)");
        const QString separator = QStringLiteral("\\s+[\u2014-]\\s+|\\s*,\\s+");
        Patterns out;
        // Group 1 is lazy, so the name ends at the first place where a separator and a stamp can
        // follow.
        out.speakerHeader = Regex::compile(QStringLiteral("^(.+?)(?:%1)(?:%2)\\s*$").arg(separator, stamp),
                                           Regex::CaseInsensitive);
        out.speakerHeaderWithMessage = Regex::compile(
            QStringLiteral("^(.+?)(?:(?:%1)?(?:%2))(.*)$").arg(separator, stamp), Regex::CaseInsensitive);
        out.leadingDateStamp =
            Regex::compile(QStringLiteral("^(?:[A-Za-z]+,\\s+)?[A-Za-z]+\\s+\\d{1,2},\\s+\\d{4}\\s+at\\s+\\d{"
                                          "1,2}:\\d{2}(?:\\s?(?:AM|PM))?\\s*"),
                           Regex::CaseInsensitive);
        out.customEmojiToken = Regex::compile(QStringLiteral("<a?:[^>]+>"));
        out.imageWord =
            Regex::compile(QStringLiteral("(?i)(?<!\\w)(?:image|images|photo|photos|picture|pictures|gif|"
                                          "gifs|sticker|stickers|attachment|attachments)(?!\\w)"));
        out.mention =
            Regex::compile(QStringLiteral("(?<![\\p{L}\\p{N}_])@([\\p{L}\\p{N}][\\p{L}\\p{N}._-]*)"));
        return out;
    }();
    return p;
}

QString replaced(const std::optional<Regex>& pattern, const QString& text, const QString& replacementTemplate)
{
    return pattern ? pattern->replaceTemplate(text, replacementTemplate) : text;
}

// White space (line breaks included) off both ends, by the Unicode property; every white-space
// character is in the basic plane, so code units suffice.
QString trimmedWhitespace(const QString& text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && unicode::isWhitespace(text[begin].unicode()))
        ++begin;
    while (end > begin && unicode::isWhitespace(text[end - 1].unicode()))
        --end;
    return begin == 0 && end == text.size() ? text : text.mid(begin, end - begin);
}

// The two clean-up replacements of one line: runs of white space become one space, and white space
// before , . ; : ! ? goes.
QString cleanedUp(const QString& text)
{
    QString collapsed;
    collapsed.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // The first pass leaves line breaks alone and shrinks other runs: "hi   there  , ok"
        // becomes "hi there , ok".
        if (text[i] != u'\n' && unicode::isWhitespace(text[i].unicode())) {
            while (i < text.size() && text[i] != u'\n' && unicode::isWhitespace(text[i].unicode()))
                ++i;
            collapsed += u' ';
        } else {
            collapsed += text[i++];
        }
    }
    QString out;
    out.reserve(collapsed.size());
    for (qsizetype i = 0; i < collapsed.size();) {
        if (unicode::isWhitespace(collapsed[i].unicode())) {
            qsizetype j = i;
            while (j < collapsed.size() && unicode::isWhitespace(collapsed[j].unicode()))
                ++j;
            // The second pass skips a run when one of these marks follows, giving "hi there, ok";
            // a run before anything else is copied as it stands.
            if (j < collapsed.size() && QStringView(u",.;:!?").contains(collapsed[j])) {
                i = j;
                continue;
            }
            out += QStringView(collapsed).mid(i, j - i);
            i = j;
        } else {
            out += collapsed[i++];
        }
    }
    return out;
}

// Every time stamp the header patterns know holds a digit, a colon and two digits, and AM or PM; a line
// without both is no header.
bool mayHoldTimeStamp(const QString& line)
{
    bool clock = false;
    // The bounds keep i - 1 and i + 2 inside the line. In "9:05 PM" the test succeeds at i = 1,
    // with 9 before the colon and 05 after it.
    for (qsizetype i = 1; i + 2 < line.size() && !clock; ++i)
        clock = line[i] == u':' && line[i - 1].isDigit() && line[i + 1].isDigit() && line[i + 2].isDigit();
    // Looking for an m is enough here, since AM and PM both hold one; the patterns do the exact
    // check.
    return clock && line.contains(u'm', Qt::CaseInsensitive);
}

bool mayNameAnImage(const QString& line)
{
    // Singular stems also find the plurals. A hit inside a longer word does no harm, because
    // imageWord matches whole words.
    static const QString words[] = {QStringLiteral("image"),   QStringLiteral("photo"),
                                    QStringLiteral("picture"), QStringLiteral("gif"),
                                    QStringLiteral("sticker"), QStringLiteral("attachment")};
    for (const QString& word : words)
        if (line.contains(word, Qt::CaseInsensitive))
            return true;
    return false;
}

// Nothing below the joiner is an emoji that presents as one (the first is U+231A).
bool isDroppedEmojiScalar(char32_t c)
{
    // The joiner and the variation selector U+FE0F count too, so a heart that is an emoji only
    // through its selector is dropped as well.
    return c >= 0x200D && (c == 0x200D || c == 0xFE0F || unicode::isEmojiPresentation(c));
}

QString eachLine(const QString& text, QString (*rule)(const QString&))
{
    // Empty lines are kept by the split, so blank lines survive. A rule sees its line without the
    // line break, and may return a text that contains one.
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        line = rule(line);
    return lines.join(u'\n');
}

bool isTerminalMark(QStringView c)
{
    return c == u"." || c == u"!" || c == u"?" || c == u":" || c == u";";
}

bool isClosingMark(QStringView c)
{
    return c == u")" || c == u"]" || c == u"\"" || c == u"'";
}

bool endsInTerminalMark(const QString& text)
{
    if (text.isEmpty())
        return false;
    unicode::Range last{text.size() - 1, 1};
    // An ASCII character after an ASCII character (or alone) is a character of its own.
    const bool asciiEnd =
        text.back().unicode() < 0x80 && (text.size() == 1 || text[text.size() - 2].unicode() < 0x80);
    // With a non-ASCII unit at the end, the last character may be a mark plus a combining sign,
    // which does not count as the bare mark.
    if (!asciiEnd)
        last = unicode::graphemeClusters(text).back();
    const QStringView character = QStringView(text).mid(last.location, last.length);
    if (isTerminalMark(character))
        return true;
    if (isClosingMark(character))
        return endsInTerminalMark(trimmedWhitespace(text.left(last.location)));
    return false;
}

} // namespace

ReaderHelperEngine::ReaderHelperEngine(std::shared_ptr<SpeechTextNormalizer> normalizer)
    : m_normalizer(std::move(normalizer))
{
}

QString ReaderHelperEngine::rewriteSpeakerHeader(const QString& line)
{
    // Lines without a clock time leave here before any pattern runs.
    if (!mayHoldTimeStamp(line))
        return line;
    const Patterns& p = patterns();
    std::optional<unicode::RegexMatch> match;
    bool withMessage = false;
    // The strict pattern goes first. withMessage records that the second one matched, as only that
    // one has a group 2.
    if (p.speakerHeader)
        match = p.speakerHeader->firstMatch(line);
    if (!match && p.speakerHeaderWithMessage) {
        match = p.speakerHeaderWithMessage->firstMatch(line);
        withMessage = match.has_value();
    }
    if (!match)
        return line;
    QStringList words;
    QString current;
    // Splits the name at white space; the first word becomes the speaker, so "Alex Smith — Today
    // at 3:45 PM" turns into "Alex says:".
    for (const auto& scalar : unicode::scalars(trimmedWhitespace(match->captured(line, 1)))) {
        if (unicode::isWhitespace(scalar.value)) {
            if (!current.isEmpty())
                words.push_back(std::exchange(current, {}));
        } else {
            current += QString::fromUcs4(&scalar.value, 1);
        }
    }
    if (!current.isEmpty())
        words.push_back(current);
    // The name part was nothing but white space, so there is nobody to announce.
    if (words.isEmpty())
        return line;
    const QString speaker = words.front() + QStringLiteral(" says:");
    QString remainder;
    if (withMessage && match->hasGroup(2)) {
        remainder = trimmedWhitespace(match->captured(line, 2));
        // A full date with a clock time may follow the stamp; it is cut from the front of the
        // message. If nothing else was there, the result is the speaker alone.
        if (!remainder.isEmpty())
            remainder = trimmedWhitespace(replaced(p.leadingDateStamp, remainder, {}));
    }
    // "Alex Today at 3:45 PM hello there" gives "Alex says:" and "hello there" on two lines. Later
    // rules split the text anew and so treat the message as a line of its own.
    return remainder.isEmpty() ? speaker : speaker + u'\n' + remainder;
}

QString ReaderHelperEngine::stripEmojisAndImages(const QString& line)
{
    const Patterns& p = patterns();
    // A space takes the token's place so that its neighbours do not run together:
    // "hi<:wave:12>all" becomes "hi all".
    const QString withoutTokens =
        line.contains(u'<') ? replaced(p.customEmojiToken, line, QStringLiteral(" ")) : line;
    // Whether a stretch of text holds a scalar that makes its character an emoji to drop.
    const auto holdsEmoji = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            char32_t c = withoutTokens[i].unicode();
            // A surrogate pair is joined into one code point before the test, and the extra step
            // skips its second half.
            if (QChar::isHighSurrogate(c) && i + 1 < to && withoutTokens[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(withoutTokens[i], withoutTokens[i + 1]);
                ++i;
            }
            if (isDroppedEmojiScalar(c))
                return true;
        }
        return false;
    };
    QString kept;
    // Without an emoji anywhere the cluster split is skipped.
    if (!holdsEmoji(0, withoutTokens.size())) {
        kept = withoutTokens;
    } else {
        kept.reserve(withoutTokens.size());
        // Drops whole clusters, so an emoji goes together with its skin tone or the members joined
        // to it, leaving no stray parts.
        for (const auto& cluster : unicode::graphemeClusters(withoutTokens))
            if (!holdsEmoji(cluster.location, cluster.end()))
                kept += QStringView(withoutTokens).mid(cluster.location, cluster.length);
    }
    // Runs whether or not an emoji was found, so a line with double or outer spaces changes too,
    // and the behaviour then counts as applied.
    const QString cleaned = trimmedWhitespace(cleanedUp(kept));
    if (!mayNameAnImage(cleaned))
        return cleaned;
    // The spaces around the replacement keep it apart from other words and the clean-up removes
    // the surplus: "see photo here" becomes "see posted image. here".
    return trimmedWhitespace(cleanedUp(replaced(p.imageWord, cleaned, QStringLiteral(" posted image. "))));
}

QString ReaderHelperEngine::rewriteMentions(const QString& text)
{
    const Patterns& p = patterns();
    if (!p.mention)
        return text;
    // The name pattern cannot cross a line break, so the text needs no splitting. "hi @alex ok"
    // becomes "hi mentioned alex. ok".
    return p.mention->replace(text, [&](const unicode::RegexMatch& m) {
        return m.hasGroup(1) ? QStringLiteral("mentioned ") + m.captured(text, 1) + u'.'
                             : m.captured(text, 0);
    });
}

QString ReaderHelperEngine::repairMissingPunctuation(const QString& line)
{
    const QString trimmed = trimmedWhitespace(line);
    // The tests look at the trimmed copy, but the line is returned untouched, outer white space
    // included.
    if (trimmed.isEmpty() || trimmed.endsWith(u':') || endsInTerminalMark(trimmed))
        return line;
    // A header that still has its time stamp, for instance because the speaker rule is disabled,
    // gets no full stop.
    if (const auto& header = patterns().speakerHeader;
        header && mayHoldTimeStamp(trimmed) && header->contains(trimmed))
        return line;
    // The full stop goes after the last visible character and the trailing white space stays
    // behind it: "hello  " becomes "hello.  ". The trimmed text is not empty here, so end is above
    // zero.
    qsizetype end = line.size();
    while (end > 0 && unicode::isWhitespace(line[end - 1].unicode()))
        --end;
    QString out = line;
    out.insert(end, u'.');
    return out;
}

QString ReaderHelperEngine::replaceURLs(const QString& text, const QString& replacement)
{
    const auto links = detectLinks(text);
    QString out = text;
    // The ranges refer to the original text. Replacing from the last link to the first keeps the
    // earlier ranges valid even when the label differs in length from the link.
    for (auto it = links.rbegin(); it != links.rend(); ++it)
        if (it->scheme != QLatin1String("mailto"))
            out.replace(it->range.location, it->range.length, replacement);
    return out;
}

ReaderHelperProcessingResult ReaderHelperEngine::process(
    const QString& text, const std::optional<ReaderHelperSourceApplication>& sourceApplication,
    const QList<ReaderHelperBehaviorAssignment>& assignments, bool discordVesktopEnabled,
    bool speechTextNormalizationEnabled, const std::optional<QString>& languageCode) const
{
    ReaderHelperProcessingResult result;
    result.originalText = text;
    result.sourceApplication = sourceApplication;
    // Switching the helper off leaves the match list empty, which skips the behaviours but not the
    // normalisation further down.
    const auto matched = discordVesktopEnabled
                             ? matchedReaderHelperProfiles(sourceApplication, builtInReaderHelperProfiles())
                             : QList<ReaderHelperProgramProfile>{};
    for (const auto& profile : matched)
        result.matchedProfileIDs.push_back(profile.id);

    QString current = text;
    if (!matched.isEmpty()) {
        for (const auto& behavior : readerHelperBehaviorCatalog()) {
            const auto effective = effectiveReaderHelperAssignments(behavior.id, matched, assignments);
            if (effective.isEmpty())
                continue;
            QString next = current;
            if (behavior.id == ReaderHelperBehaviorID::speakerNameAsSays)
                next = eachLine(current, rewriteSpeakerHeader);
            else if (behavior.id == ReaderHelperBehaviorID::stripEmojis)
                next = eachLine(current, stripEmojisAndImages);
            else if (behavior.id == ReaderHelperBehaviorID::mentionReplacer)
                next = rewriteMentions(current);
            else if (behavior.id == ReaderHelperBehaviorID::missingPunctuation)
                next = eachLine(current, repairMissingPunctuation);
            else if (behavior.id == ReaderHelperBehaviorID::removeURL) {
                // With several matched profiles the label comes from the first. A missing, empty
                // or blank label falls back to the default text.
                const QString label =
                    trimmedWhitespace(effective.front().settings.urlReplacementText.value_or(QString()));
                next = replaceURLs(current, label.isEmpty() ? defaultURLReplacementText : label);
            }
            // A behaviour that ran but changed nothing is not reported.
            if (next != current) {
                result.appliedBehaviorIDs.push_back(behavior.id);
                current = next;
            }
        }
    }
    // Comes last so that it also sees the inserted labels and "says:" lines. It needs no matched
    // profile, and without a normaliser the text passes on unchanged.
    if (speechTextNormalizationEnabled && m_normalizer) {
        const QString normalized = m_normalizer->normalize(current, languageCode.value_or(QString()));
        result.appliedSpeechTextNormalization = normalized != current;
        current = normalized;
    }
    result.text = current;
    return result;
}

} // namespace vz

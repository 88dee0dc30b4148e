#include "Vevozozu/read-actions/ReaderHelperEngine.h"

#include "Vevozozu/read-actions/LinkDetector.h"
#include "Vevozozu/read-actions/ReaderHelperBehaviors.h"
#include "Vevozozu/read-actions/ReaderHelperConfigurationStore.h"
#include "Vevozozu/text-preparation/SpeechTextNormalizer.h"
#include "platform/unicode/Unicode.h"

namespace vz {

namespace {

using unicode::Regex;

// Compiled once; a pattern that does not compile stays absent and its step changes nothing.
struct Patterns {
    std::optional<Regex> speakerHeader;
    std::optional<Regex> speakerHeaderWithMessage;
    std::optional<Regex> leadingDateStamp;
    std::optional<Regex> customEmojiToken;
    std::optional<Regex> imageWord;
    std::optional<Regex> mention;
    std::optional<Regex> horizontalWhitespace;
    std::optional<Regex> spaceBeforePunctuation;
};

const Patterns& patterns()
{
    static const Patterns p = [] {
        const QString stamp = QStringLiteral(
            "\\d{1,2}:\\d{2}\\s?(?:AM|PM)(?:\\s+on\\s+.+)?|(?:Today|Yesterday)\\s+at\\s+\\d{1,2}:\\d{2}\\s?(?:AM|PM)"
            "|\\d{1,2}/\\d{1,2}/\\d{2,4},\\s*\\d{1,2}:\\d{2}\\s?(?:AM|PM)");
        const QString separator = QStringLiteral("\\s+[\u2014-]\\s+|\\s*,\\s+");
        Patterns out;
        out.speakerHeader = Regex::compile(QStringLiteral("^(.+?)(?:%1)(?:%2)\\s*$").arg(separator, stamp),
                                           Regex::CaseInsensitive);
        out.speakerHeaderWithMessage = Regex::compile(
            QStringLiteral("^(.+?)(?:(?:%1)?(?:%2))(.*)$").arg(separator, stamp), Regex::CaseInsensitive);
        out.leadingDateStamp = Regex::compile(
            QStringLiteral("^(?:[A-Za-z]+,\\s+)?[A-Za-z]+\\s+\\d{1,2},\\s+\\d{4}\\s+at\\s+\\d{1,2}:\\d{2}(?:\\s?(?:AM|PM))?\\s*"),
            Regex::CaseInsensitive);
        out.customEmojiToken = Regex::compile(QStringLiteral("<a?:[^>]+>"));
        out.imageWord = Regex::compile(QStringLiteral(
            "(?i)(?<!\\w)(?:image|images|photo|photos|picture|pictures|gif|gifs|sticker|stickers|attachment|attachments)(?!\\w)"));
        out.mention = Regex::compile(QStringLiteral("(?<![\\p{L}\\p{N}_])@([\\p{L}\\p{N}][\\p{L}\\p{N}._-]*)"));
        out.horizontalWhitespace = Regex::compile(QStringLiteral("[^\\S\\n]+"));
        out.spaceBeforePunctuation = Regex::compile(QStringLiteral("\\s+([,.;:!?])"));
        return out;
    }();
    return p;
}

QString replaced(const std::optional<Regex>& pattern, const QString& text, const QString& replacementTemplate)
{
    return pattern ? pattern->replaceTemplate(text, replacementTemplate) : text;
}

// White space (line breaks included) off both ends, by the Unicode property.
QString trimmedWhitespace(const QString& text)
{
    const auto all = unicode::scalars(text);
    qsizetype begin = 0, end = qsizetype(all.size());
    while (begin < end && unicode::isWhitespace(all[begin].value))
        ++begin;
    while (end > begin && unicode::isWhitespace(all[end - 1].value))
        --end;
    if (begin == end)
        return {};
    const qsizetype from = all[begin].offset;
    return text.mid(from, all[end - 1].offset + all[end - 1].width - from);
}

QString cleanedUp(const QString& text)
{
    const Patterns& p = patterns();
    return replaced(p.spaceBeforePunctuation, replaced(p.horizontalWhitespace, text, QStringLiteral(" ")),
                    QStringLiteral("$1"));
}

QString eachLine(const QString& text, QString (*rule)(const QString&))
{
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
    const auto clusters = unicode::graphemeClusters(text);
    const auto last = clusters.back();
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
    const Patterns& p = patterns();
    std::optional<unicode::RegexMatch> match;
    bool withMessage = false;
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
    if (words.isEmpty())
        return line;
    const QString speaker = words.front() + QStringLiteral(" says:");
    QString remainder;
    if (withMessage && match->hasGroup(2)) {
        remainder = trimmedWhitespace(match->captured(line, 2));
        if (!remainder.isEmpty())
            remainder = trimmedWhitespace(replaced(p.leadingDateStamp, remainder, {}));
    }
    return remainder.isEmpty() ? speaker : speaker + u'\n' + remainder;
}

QString ReaderHelperEngine::stripEmojisAndImages(const QString& line)
{
    const Patterns& p = patterns();
    const QString withoutTokens = replaced(p.customEmojiToken, line, QStringLiteral(" "));
    QString kept;
    kept.reserve(withoutTokens.size());
    for (const auto& cluster : unicode::graphemeClusters(withoutTokens)) {
        const QString character = withoutTokens.mid(cluster.location, cluster.length);
        bool drop = false;
        for (const auto& scalar : unicode::scalars(character))
            drop = drop || unicode::isEmojiPresentation(scalar.value) || scalar.value == 0x200D || scalar.value == 0xFE0F;
        if (!drop)
            kept += character;
    }
    const QString cleaned = trimmedWhitespace(cleanedUp(kept));
    return trimmedWhitespace(cleanedUp(replaced(p.imageWord, cleaned, QStringLiteral(" posted image. "))));
}

QString ReaderHelperEngine::rewriteMentions(const QString& text)
{
    const Patterns& p = patterns();
    if (!p.mention)
        return text;
    return p.mention->replace(text, [&](const unicode::RegexMatch& m) {
        return m.hasGroup(1) ? QStringLiteral("mentioned ") + m.captured(text, 1) + u'.' : m.captured(text, 0);
    });
}

QString ReaderHelperEngine::repairMissingPunctuation(const QString& line)
{
    const QString trimmed = trimmedWhitespace(line);
    if (trimmed.isEmpty() || trimmed.endsWith(u':') || endsInTerminalMark(trimmed))
        return line;
    if (const auto& header = patterns().speakerHeader; header && header->contains(trimmed))
        return line;
    const auto all = unicode::scalars(line);
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (!unicode::isWhitespace(it->value)) {
            QString out = line;
            out.insert(it->offset + it->width, u'.');
            return out;
        }
    }
    return line;
}

QString ReaderHelperEngine::replaceURLs(const QString& text, const QString& replacement)
{
    const auto links = detectLinks(text);
    QString out = text;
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
                const QString label = trimmedWhitespace(effective.front().settings.urlReplacementText.value_or(QString()));
                next = replaceURLs(current, label.isEmpty() ? defaultURLReplacementText : label);
            }
            if (next != current) {
                result.appliedBehaviorIDs.push_back(behavior.id);
                current = next;
            }
        }
    }
    if (speechTextNormalizationEnabled && m_normalizer) {
        const QString normalized = m_normalizer->normalize(current, languageCode.value_or(QString()));
        result.appliedSpeechTextNormalization = normalized != current;
        current = normalized;
    }
    result.text = current;
    return result;
}

} // namespace vz

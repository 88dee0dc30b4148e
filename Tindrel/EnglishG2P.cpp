/*
 * Turns English text into a phoneme string, all driven by phonemize. Links are first reduced to
 * plain text plus features that record where that text landed, then the tagger cuts the text into
 * tokens and the features are laid over them by range. Homograph readings come next, then tokens
 * are grouped into items, resolved to phonemes and joined. Tokens are shared pointers changed in
 * place, so later steps see what earlier ones wrote. Taggers and homograph models live in
 * process-wide caches behind mutexes.
 */
#include "Tindrel/EnglishG2P.h"

#include "Tindrel/DataResourcesUtil.h"
#include "Tindrel/detail/IntegerText.h"
#include "Tindrel/detail/TaggerWeightsFile.h"
#include "platform/nlp/PosLexTagger.h"
#include "platform/unicode/Unicode.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <mutex>

namespace vz::tindrel {

namespace {

// One tagger per model folder for the whole process: its model is large and never changes. The
// part of speech comes from the POSLEX model, which the homograph rules and models are built on; the
// trained names' weights tag personal, place and organisation names.
std::shared_ptr<const nlp::PartOfSpeechTagger> sharedTagger(const std::optional<QString>& resourceDirectory)
{
    // The two paths are chosen independently: a folder that holds only one of them still gets the
    // default for the other.
    QString folder = nlp::PosLexTagger::defaultModelFolder();
    QString names = detail::defaultNameWeightsFile();
    if (resourceDirectory) {
        const QString bundled = QDir(*resourceDirectory).filePath(QStringLiteral("poslex"));
        if (QFileInfo::exists(bundled))
            folder = bundled;
        const QString trained = QDir(*resourceDirectory).filePath(QStringLiteral("english.names"));
        if (QFileInfo::exists(trained))
            names = trained;
    }
    static std::mutex mutex;
    static std::map<std::pair<QString, QString>, std::shared_ptr<const nlp::PartOfSpeechTagger>> taggers;
    // The lock is held while the model loads, so a second thread wanting the same pair waits
    // instead of loading its own copy.
    std::lock_guard lock(mutex);
    auto& tagger = taggers[{folder, names}];
    if (!tagger)
        tagger = std::make_shared<nlp::PosLexTagger>(
            folder, nullptr, names.isEmpty() ? nullptr : nlp::PerceptronTagger::load(names));
    return tagger;
}

// Group 1 is the link text, at least one character long; group 2 is the feature, which may be
// empty and ends at the first ")".
const unicode::Regex& linkPattern()
{
    static const unicode::Regex pattern =
        unicode::Regex::fromLiteral(QStringLiteral("\\[([^\\]]+)\\]\\(([^\\)]*)\\)"));
    return pattern;
}

std::optional<EnglishG2P::PreprocessFeature::Value> classifyFeature(const QString& f)
{
    if (auto n = detail::parseWholeInteger(f))
        return *n;
    if (f == u"0.5" || f == u"+0.5")
        return 0.5;
    if (f == u"-0.5")
        return -0.5;
    // Two graphemes are required because a lone "/" would otherwise serve as both opening and
    // closing mark. Only the closing mark is cut, "/tu/" giving "/tu", since tokenize tells
    // phonemes from flags by the opening one.
    if (unicode::graphemeCount(f) >= 2 &&
        ((f.startsWith(u'/') && f.endsWith(u'/')) || (f.startsWith(u'#') && f.endsWith(u'#'))))
        return f.chopped(1);
    return std::nullopt;
}

} // namespace

EnglishG2P::EnglishG2P(bool british, QString unk, const std::optional<QString>& resourceDirectory,
                       std::shared_ptr<const nlp::PartOfSpeechTagger> tagger,
                       std::shared_ptr<NeuralFallback> bart)
    : EnglishG2P(british, std::move(unk), std::make_shared<const Lexicon>(british, resourceDirectory),
                 tagger ? std::move(tagger) : sharedTagger(resourceDirectory), std::move(bart),
                 loadHomographs(resourceDirectory))
{
}

// A null tagger is replaced by the shared default, while a null neural model or null homographs
// switch that step off.
EnglishG2P::EnglishG2P(bool british, QString unk, std::shared_ptr<const Lexicon> lexicon,
                       std::shared_ptr<const nlp::PartOfSpeechTagger> tagger,
                       std::shared_ptr<NeuralFallback> bart,
                       std::shared_ptr<const HomographDisambiguator> homographs)
    : british(british), unk(std::move(unk)),
      m_tagger(tagger ? std::move(tagger) : sharedTagger(std::nullopt)), m_lexicon(std::move(lexicon)),
      m_bart(std::move(bart)), m_homographs(std::move(homographs))
{
}

std::shared_ptr<const HomographDisambiguator>
EnglishG2P::loadHomographs(const std::optional<QString>& resourceDirectory)
{
    const std::optional<QString> folder =
        resourceDirectory ? resourceDirectory : DataResourcesUtil::mainBundleResourceDirectory();
    if (!folder)
        return nullptr;
    const QString path = QDir(*folder).filePath(QStringLiteral("homographs.model"));
    if (!QFileInfo::exists(path))
        return nullptr;
    // As the tagger, one set of models per file for the whole process: the American and the
    // British phonemizer share it.
    static std::mutex mutex;
    static std::map<QString, std::shared_ptr<const HomographDisambiguator>> loadedModels;
    std::lock_guard lock(mutex);
    auto& models = loadedModels[path];
    if (models)
        return models;
    auto loaded = HomographDisambiguator::load(path);
    if (!loaded) {
        qWarning("English homograph models not loaded: %s", qPrintable(loaded.error()));
        // Erasing the empty slot also ends the reference to it, so the function returns without
        // touching it. The next call finds nothing cached and tries the file again.
        loadedModels.erase(path);
        return nullptr;
    }
    models = std::make_shared<const HomographDisambiguator>(std::move(loaded).value());
    return models;
}

QString EnglishG2P::phonemize(const QString& text)
{
    return phonemize(text, true).first;
}

std::pair<QString, std::vector<MTokenPtr>> EnglishG2P::phonemize(const QString& text, bool preprocessText)
{
    QString input = text;
    std::vector<PreprocessFeature> features;
    if (preprocessText)
        std::tie(input, features) = preprocess(text);
    // Feature ranges count positions in the preprocessed input, so that string, not the caller's
    // text, has to be tokenized.
    const std::vector<MTokenPtr> tokens = tokenize(input, features);
    if (m_homographs)
        m_homographs->disambiguate(tokens);
    std::vector<RetokenizedItem> items = retokenize(tokens);
    resolve(items);

    std::vector<MTokenPtr> final;
    final.reserve(items.size());
    // A single token passes through as the same object; a compound becomes a new token, with unk
    // filling in for parts that have no phonemes.
    for (const RetokenizedItem& item : items)
        final.push_back(item.compound ? mergeTokens(item.tokens, unk) : item.tokens.front());

    QString out;
    for (const MTokenPtr& t : final) {
        // Replacing ɾ with "T" and ʔ with "t" waits until everything is resolved, because
        // tokenContext knows ɾ as a consonant but not "T". The tokens themselves are edited, so
        // the returned list matches the string.
        if (t->phonemes && !t->phonemes->isEmpty())
            t->phonemes->replace(QChar(0x027E), u'T').replace(QChar(0x0294), u't');
        // Empty phonemes mean silence and add nothing; only missing ones become unk.
        out += t->phonemes.value_or(unk);
        out += t->whitespace;
    }
    return {out, final};
}

std::pair<QString, std::vector<EnglishG2P::PreprocessFeature>> EnglishG2P::preprocess(const QString& text)
{
    QString replaced = text.trimmed();
    replaced.replace(u'%', QStringLiteral(" percent"))
        .replace(u'&', QStringLiteral(" and"))
        .replace(u'+', QStringLiteral(" plus"))
        .replace(u'@', QStringLiteral(" at"));

    QString result;
    std::vector<PreprocessFeature> features;
    qsizetype previousEnd = 0;
    for (const unicode::RegexMatch& m : linkPattern().matches(replaced)) {
        result += QStringView(replaced).mid(previousEnd, m.range().location - previousEnd);
        const QString linkText = m.captured(replaced, 1);
        const QString feature = m.captured(replaced, 2);
        const qsizetype start = result.size();
        result += linkText;
        // An unrecognised feature is dropped, but its link text stays in the sentence.
        if (auto value = classifyFeature(feature))
            features.push_back({std::move(*value), {start, result.size() - start}});
        previousEnd = m.range().end();
    }
    result += QStringView(replaced).mid(previousEnd);
    return {result, features};
}

std::vector<MTokenPtr> EnglishG2P::tokenize(const QString& text,
                                            const std::vector<PreprocessFeature>& features) const
{
    std::vector<MTokenPtr> tokens;
    for (const nlp::TaggedRange& r : m_tagger->tag(text)) {
        if (!r.tag)
            continue;
        const QString rangeText = text.mid(r.range.location, r.range.length);
        // Whitespace is kept on the token before it, from where phonemize puts it back into the
        // output. At the very start there is no such token, so it becomes one itself.
        if (*r.tag == NLTag::Whitespace && !tokens.empty()) {
            tokens.back()->whitespace = rangeText;
            continue;
        }
        auto token = std::make_shared<MToken>();
        token->text = rangeText;
        token->tokenRange = r.range;
        token->tag = r.tag;
        token->fineTag = r.pennTag;
        tokens.push_back(std::move(token));
    }
    for (const PreprocessFeature& f : features) {
        const TextRange fr = f.tokenRange;
        // Tokens are in text order: start at the first one that can overlap the feature.
        auto first =
            std::lower_bound(tokens.begin(), tokens.end(), fr.location,
                             [](const MTokenPtr& t, qsizetype at) { return t->tokenRange.end() < at; });
        for (auto it = first; it != tokens.end() && (*it)->tokenRange.location <= fr.end(); ++it) {
            const MTokenPtr& t = *it;
            const TextRange tr = t->tokenRange;
            // A token takes the feature when it covers it or lies within it; one that merely
            // crosses an edge is left alone. If "[New York](1)" is cut into two tokens, both get
            // stress 1.
            const bool contains = tr.location <= fr.location && fr.end() <= tr.end();
            const bool inside = fr.location <= tr.location && tr.end() <= fr.end();
            if (!contains && !inside)
                continue;
            if (const auto* n = std::get_if<qint64>(&f.value)) {
                t->meta.stress = double(*n);
            } else if (const auto* d = std::get_if<double>(&f.value)) {
                t->meta.stress = *d;
            } else if (const auto* s = std::get_if<QString>(&f.value)) {
                if (s->startsWith(u'/')) {
                    t->meta.is_head = true;
                    // For a single token, phonemes set here make resolve skip both the lexicon and
                    // the fallback. "//" arrives as "/" and leaves an empty string, which is
                    // silent rather than unknown.
                    t->phonemes = s->mid(1);
                    t->meta.rating = 5;
                } else if (s->startsWith(u'#')) {
                    t->meta.num_flags = s->mid(1);
                }
            }
        }
    }
    return tokens;
}

} // namespace vz::tindrel

/*
 * Loads a symbol-to-id map from JSON and turns phoneme strings into id sequences of limited
 * length. loadFromBundle finds the folder, load reads the file and fromJson parses it, each
 * passing its error to the caller as a value. encode then only reads the map, so one tokenizer can
 * serve many calls.
 */
#include "Tindrel/Tokenizer.h"

#include "Tindrel/DataResourcesUtil.h"

#include <QDir>
#include <QFile>
#include <nlohmann/json.hpp>

namespace vz::tindrel {

namespace {
const QString kInvalidFormat = QStringLiteral("Invalid vocab_index.json format");

// All or nothing: one value that is not an integer in int's range rejects the whole object.
std::optional<QHash<QString, int>> asVocabulary(const nlohmann::json& object)
{
    if (!object.is_object())
        return std::nullopt;
    QHash<QString, int> vocab;
    vocab.reserve(qsizetype(object.size()));
    for (auto it = object.begin(); it != object.end(); ++it) {
        const nlohmann::json& id = it.value();
        if (!id.is_number_integer())
            return std::nullopt;
        const auto value = id.get<long long>();
        if (value < INT_MIN || value > INT_MAX)
            return std::nullopt;
        vocab.insert(QString::fromStdString(it.key()), int(value));
    }
    return vocab;
}

// Symbols a vocabulary may lack, and the one said in their place. The published weights' vocabulary has
// no guillemets, which the model's own G2P turns into curly quotes; it lacks the apostrophes, the hyphen
// and the inverted marks too, which are dropped as that G2P's model drops them.
constexpr std::pair<char16_t, char16_t> kStandIns[] = {{u'«', u'“'}, {u'»', u'”'}};

// The ids encode may cut after. They are fixed numbers, not looked up in the vocabulary, so they
// depend on how it numbers its symbols.
bool isBreakId(int id)
{
    return (id >= 1 && id <= 6) || id == 9 || id == 10;
}
} // namespace

Result<Tokenizer, TokenizerError> Tokenizer::fromJson(const QByteArray& json)
{
    const nlohmann::json parsed = nlohmann::json::parse(json.constBegin(), json.constEnd(), nullptr, false);
    if (parsed.is_discarded())
        return fail(TokenizerError{
            TokenizerError::Kind::ParseFailed,
            QStringLiteral("The data couldn't be read because it isn't in the correct format.")});
    if (parsed.is_object()) {
        // A "vocab" member that is no valid map falls through to the outer object, where an
        // integer "vocab" simply counts as a symbol.
        if (auto member = parsed.find("vocab"); member != parsed.end())
            if (auto vocab = asVocabulary(*member))
                return Tokenizer(std::move(*vocab));
        if (auto vocab = asVocabulary(parsed))
            return Tokenizer(std::move(*vocab));
    }
    return fail(TokenizerError{TokenizerError::Kind::InvalidFormat, kInvalidFormat});
}

Result<Tokenizer, TokenizerError> Tokenizer::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(TokenizerError{TokenizerError::Kind::ReadFailed, file.errorString()});
    return fromJson(file.readAll());
}

// NotFound means there is no resource folder; a file missing from that folder comes back from load
// as ReadFailed.
Result<Tokenizer, TokenizerError> Tokenizer::loadFromBundle()
{
    const std::optional<QString> folder = DataResourcesUtil::mainBundleResourceDirectory();
    if (!folder)
        return fail(TokenizerError{TokenizerError::Kind::NotFound,
                                   QStringLiteral("vocab_index.json not found in bundle")});
    return load(QDir(*folder).filePath(QStringLiteral("vocab_index.json")));
}

std::vector<int> Tokenizer::encode(const QString& phonemes, int maxLength) const
{
    std::vector<int> ids;
    ids.reserve(size_t(phonemes.size()) + 2);
    ids.push_back(0);
    for (qsizetype i = 0; i < phonemes.size();) {
        // A surrogate pair is looked up as one symbol; a lone surrogate advances by one unit.
        const qsizetype width =
            phonemes.at(i).isHighSurrogate() && i + 1 < phonemes.size() && phonemes.at(i + 1).isLowSurrogate()
                ? 2
                : 1;
        auto it = vocab.constFind(phonemes.mid(i, width));
        if (it == vocab.constEnd() && width == 1) {
            for (const auto& [lacking, standIn] : kStandIns)
                if (phonemes.at(i) == QChar(lacking))
                    it = vocab.constFind(QString(QChar(standIn)));
        }
        if (it != vocab.constEnd())
            ids.push_back(*it);
        i += width;
    }
    ids.push_back(0);
    if (maxLength <= 0)
        return {0, 0};
    const int n = int(ids.size());
    if (n <= maxLength)
        return ids;
    // Looks backwards for the latest break in the second half, so that a cut loses no more than
    // about half the limit. With maxLength 10, positions 8 down to 4 are tried: a break at 5 keeps
    // ids 0 to 5 and adds the closing 0, making 7. With no break, 9 ids and the closing 0 fill the
    // limit.
    const int low = std::max(1, (maxLength - 1) / 2);
    int cut = maxLength - 1;
    for (int p = maxLength - 2; p >= low; --p)
        if (isBreakId(ids[size_t(p)])) {
            cut = p + 1;
            break;
        }
    ids.resize(size_t(cut));
    ids.push_back(0);
    return ids;
}

} // namespace vz::tindrel

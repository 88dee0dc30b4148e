#include "Tindrel/KokoroG2P.h"

#if VZ_TINDREL_INTERIM_ENGLISH_G2P

#include "platform/unicode/Unicode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>

namespace vz::tindrel {

EnglishG2P::EnglishG2P(bool british, QString unk, const std::optional<QString>&)
    : british(british), unk(std::move(unk))
{
}

QString EnglishG2P::phonemize(const QString& text)
{
    return phonemize(text, true).first;
}

std::pair<QString, std::vector<MTokenPtr>> EnglishG2P::phonemize(const QString& text, bool)
{
    static const QString kept = QStringLiteral(";:,.!?—…\"()“”");
    std::vector<MTokenPtr> tokens;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].isSpace())
        ++i;
    while (i < n) {
        auto token = std::make_shared<MToken>();
        const bool punct = kept.contains(text[i]);
        qsizetype j = i + 1;
        if (!punct)
            while (j < n && !text[j].isSpace() && !kept.contains(text[j]))
                ++j;
        token->text = text.mid(i, j - i);
        qsizetype k = j;
        while (k < n && text[k].isSpace())
            ++k;
        token->whitespace = text.mid(j, k - j);
        QString phonemes;
        for (QChar c : unicode::toLower(token->text)) {
            if (c >= u'a' && c <= u'z')
                phonemes += c == u'g' ? QChar(0x0261) : c;
            else if (punct)
                phonemes += c;
        }
        if (!phonemes.isEmpty())
            token->phonemes = phonemes;
        else if (!punct && unicode::wordRanges(token->text).size() > 0)
            token->phonemes = unk;
        tokens.push_back(token);
        i = k;
    }
    QString all;
    for (const MTokenPtr& t : tokens)
        all += t->phonemes.value_or(QString()) + t->whitespace;
    return {all, tokens};
}

Result<Tokenizer, TokenizerError> Tokenizer::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(
            TokenizerError{TokenizerError::Kind::ReadFailed, QStringLiteral("Could not read ") + path});
    return fromJson(file.readAll());
}

Result<Tokenizer, TokenizerError> Tokenizer::fromJson(const QByteArray& json)
{
    const nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded() || !(doc.is_object() || doc.is_array()))
        return fail(TokenizerError{TokenizerError::Kind::ParseFailed,
                                   QStringLiteral("vocab_index.json is not JSON")});
    auto mapping = [](const nlohmann::json& o) -> std::optional<QHash<QString, int>> {
        if (!o.is_object())
            return std::nullopt;
        QHash<QString, int> v;
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!it->is_number_integer())
                return std::nullopt;
            v.insert(QString::fromStdString(it.key()), it->get<int>());
        }
        return v;
    };
    if (doc.is_object() && doc.contains("vocab"))
        if (auto v = mapping(doc["vocab"]))
            return Tokenizer(*v);
    if (auto v = mapping(doc))
        return Tokenizer(*v);
    return fail(TokenizerError{TokenizerError::Kind::InvalidFormat,
                               QStringLiteral("Invalid vocab_index.json format")});
}

std::vector<int> Tokenizer::encode(const QString& phonemes, int maxLength) const
{
    std::vector<int> ids{0};
    for (const unicode::Scalar& s : unicode::scalars(phonemes)) {
        auto it = vocab.constFind(phonemes.mid(s.offset, s.width));
        if (it != vocab.constEnd())
            ids.push_back(*it);
    }
    ids.push_back(0);
    if (int(ids.size()) <= maxLength || maxLength < 1)
        return ids;
    const int lower = maxLength - 1 >= 4 ? (maxLength - 1) / 2 : 1;
    int cut = maxLength - 1;
    for (int p = maxLength - 2; p >= lower; --p) {
        const int id = ids[size_t(p)];
        if ((id >= 1 && id <= 6) || id == 9 || id == 10) {
            cut = p + 1;
            break;
        }
    }
    ids.resize(size_t(std::max(cut, 1)));
    ids.push_back(0);
    return ids;
}

std::optional<QString> DataResourcesUtil::mainBundleResourceDirectory()
{
    const QString dir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Resources"));
    if (QCoreApplication::instance() && QFileInfo(dir).isDir())
        return dir;
    return std::nullopt;
}

} // namespace vz::tindrel

#endif

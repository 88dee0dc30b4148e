#pragma once
// Stand-in for the English phonemizer while it is not in the build: words are spelled out letter
// by letter in lower case, punctuation is kept. Shapes match the real types, so the engine code
// does not change when they arrive. Never include this directly; include "Tindrel/KokoroG2P.h".

#include "shared-identity/Result.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vz::tindrel {

class Phonemizer {
public:
    virtual ~Phonemizer() = default;
    virtual QString phonemize(const QString& text) = 0;
};

class MToken {
public:
    QString text;
    QString whitespace;
    std::optional<QString> phonemes;
};
using MTokenPtr = std::shared_ptr<MToken>;

class EnglishG2P final : public Phonemizer {
public:
    EnglishG2P(bool british, QString unk, const std::optional<QString>& resourceDirectory);
    QString phonemize(const QString& text) override;
    std::pair<QString, std::vector<MTokenPtr>> phonemize(const QString& text, bool preprocess);

    const bool british;
    const QString unk;
};

struct TokenizerError {
    enum class Kind { ReadFailed, ParseFailed, InvalidFormat };
    Kind kind;
    QString message;
};

class Tokenizer {
public:
    explicit Tokenizer(QHash<QString, int> vocab = {}) : vocab(std::move(vocab)) {}
    static Result<Tokenizer, TokenizerError> load(const QString& path);
    static Result<Tokenizer, TokenizerError> fromJson(const QByteArray& json);
    std::vector<int> encode(const QString& phonemes, int maxLength) const;
    QHash<QString, int> vocab;
};

class DataResourcesUtil {
public:
    static std::optional<QString> mainBundleResourceDirectory();
};

} // namespace vz::tindrel

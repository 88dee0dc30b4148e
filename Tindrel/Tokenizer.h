#pragma once
// The model's phoneme vocabulary and the encoding of a phoneme string into token ids.

#include "shared-identity/Result.h"

#include <QHash>
#include <QString>
#include <vector>

namespace vz::tindrel {

struct TokenizerError {
    enum class Kind { ReadFailed, ParseFailed, InvalidFormat, NotFound };
    Kind kind;
    QString message;
};

class Tokenizer {
public:
    explicit Tokenizer(QHash<QString, int> vocab = {}) : vocab(std::move(vocab)) {}

    // Reads "vocab_index.json": the symbol-to-id object itself, or one under the key "vocab".
    static Result<Tokenizer, TokenizerError> load(const QString& path);
    static Result<Tokenizer, TokenizerError> fromJson(const QByteArray& json);
    // The same from the service's own resource folder.
    static Result<Tokenizer, TokenizerError> loadFromBundle();

    // One id per known scalar between two boundary ids, cut after a pause when too long. A guillemet the
    // vocabulary lacks is read as the curly quote it stands for; any other unknown scalar is left out.
    std::vector<int> encode(const QString& phonemes, int maxLength) const;

    QHash<QString, int> vocab;
};

} // namespace vz::tindrel

#pragma once
// The pronunciation lexicon of one accent: gold and silver dictionaries with case variants,
// special readings of function words, stem rules for -s, -ed and -ing, spelled-out letters and
// the reading of numbers.

#include "Tindrel/EnglishNum2Word.h"
#include "Tindrel/LexiconEntry.h"
#include "Tindrel/LexiconTable.h"
#include "Tindrel/MToken.h"

#include <QHash>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <utility>
#include <vector>

namespace vz::tindrel {

// A phoneme string and how sure it is; an absent string means no result, an empty one silence.
struct Reading {
    std::optional<QString> phonemes;
    std::optional<int> rating;
    bool operator==(const Reading&) const = default;
};

// The tag a lookup is made with: the lexical class, plus the tagger's fine verb tag when it has one.
struct WordTag {
    WordTag() = default;
    WordTag(std::optional<NLTag> tag, QString fine = {}, QString reading = {})
        : tag(tag), fine(std::move(fine)), reading(std::move(reading))
    {
    }
    WordTag(NLTag tag) : tag(tag) {}
    std::optional<NLTag> tag;
    QString fine;
    // The reading chosen from the whole context (a homograph's key); it wins over the tags.
    QString reading;
};

struct CurrencyUnit {
    QString whole;
    QString hundredth;
};

class Lexicon {
public:
    Lexicon(bool british, const std::optional<QString>& resourceDirectory);
    Lexicon(bool british, const nlohmann::json& gold, const nlohmann::json& silver);
    Lexicon(bool british, LexiconDictionary gold, LexiconDictionary silver);

    Reading phonemes(const MToken& token, const TokenContext& context) const;
    std::optional<QString> dictionaryPhonemes(const QString& word) const;
    Reading spelledOutPhonemes(const QString& word) const;

    Reading wordPhonemes(const QString& word, const WordTag& tag, std::optional<double> stress,
                         const TokenContext* context) const;
    Reading specialCasePhonemes(const QString& word, const WordTag& tag, std::optional<double> stress,
                                const TokenContext* context) const;
    Reading lookup(const QString& word, const WordTag& tag, std::optional<double> stress,
                   const TokenContext* context) const;
    Reading stemS(const QString& word, const WordTag& tag, std::optional<double> stress,
                  const TokenContext* context) const;
    Reading stemEd(const QString& word, const WordTag& tag, std::optional<double> stress,
                   const TokenContext* context) const;
    Reading stemIng(const QString& word, const WordTag& tag, std::optional<double> stress,
                    const TokenContext* context) const;
    bool isKnown(const QString& word) const;
    static QString parentTag(std::optional<NLTag> tag, const QString& word);
    std::optional<QString> addS(const std::optional<QString>& phonemes) const;
    std::optional<QString> addEd(const std::optional<QString>& phonemes) const;
    std::optional<QString> addIng(const std::optional<QString>& phonemes) const;
    std::optional<QString> appendCurrency(const std::optional<QString>& phonemes,
                                          const std::optional<QString>& currency) const;
    static LexiconDictionary addingCaseVariants(LexiconDictionary dictionary);
    static LexiconDictionary addingCaseVariants(const nlohmann::json& dictionary);

    // Number reading.
    static bool isNumber(const QString& word, bool isHead);
    static bool isCurrency(const QString& word);
    Reading numberPhonemes(const QString& word, const std::optional<QString>& currency, bool isHead,
                           const QString& numFlags) const;

    // The capitalised form used for case variants: the first letter of each whitespace-separated
    // word upper-case, every other letter lower-case ("well-known" → "Well-known").
    static QString capitalized(const QString& word);

    static const QString& usPhonemeInventory();
    static const QString& gbPhonemeInventory();
    static const QHash<QString, CurrencyUnit>& currencyUnits();
    static const QString& flapVowels();

    const bool british;
    const std::pair<double, double> capStresses{0.5, 2.0};
    const EnglishNum2Word num2Words;
    const LexiconTable golds;
    const LexiconTable silvers;
    const QString vocab;

private:
    // Both dictionaries with their case variants added.
    struct Prepared {
        LexiconTable golds, silvers;
    };
    static Prepared prepare(bool british, const std::optional<QString>& resourceDirectory);
    Lexicon(bool british, Prepared prepared);

    std::optional<LexiconEntryView> gold(QStringView word) const;
    std::optional<LexiconEntryView> silver(QStringView word) const;
    std::optional<QString> goldPhonemes(const QString& word) const;
};

} // namespace vz::tindrel

#pragma once
// Reads an English homograph by its context. For each homograph it knows, a small linear model
// (one weight per reading for each feature of the words and tags around it) picks the lexicon key
// the word is read under; the tagger's choice stays for every other word. The model is trained
// offline from a labelled homograph set (tools/train-homographs) and shipped as a text file:
//   "vevozozu-homographs 1"
//   "word" TAB <homograph> TAB <key> (TAB <key>)…     one per homograph, its readings in order
//   <feature> TAB <weight> (TAB <weight>)…           one weight per reading of the word above
// A feature named "bias" is always present; "capital-only" marks the readings a lower-case word
// inside a sentence never takes, "capital-share" says how often each reading is written with a
// capital inside a sentence, "name-share" how many of each reading's dictionary senses are names,
// "meanings" marks a word the shared model leaves alone, and "sense=<stem>" is what a content word
// of the clause (its stem) says of the word's meaning. The model named "*" is shared: its keys are parts of
// speech, and a homograph's reading under one of them (or named by its word and its classes, as
// "content_adj-nou-vrb") also scores the shared weights of that part of speech.

#include "Tindrel/MToken.h"
#include "shared-identity/Result.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <unordered_map>
#include <vector>

namespace vz::tindrel {

struct HomographModel {
    QStringList keys;
    QHash<QString, std::vector<float>> weights;
    bool operator==(const HomographModel&) const = default;
};

class HomographDisambiguator {
public:
    HomographDisambiguator() = default;
    explicit HomographDisambiguator(QHash<QString, HomographModel> models);

    // A malformed file is refused as a whole, with the line at fault.
    static Result<HomographDisambiguator, QString> parse(const QByteArray& data);
    static Result<HomographDisambiguator, QString> load(const QString& path);
    QByteArray serialized() const;

    // The features of the token at `at`, as the models are trained on them.
    static std::vector<QString> features(const std::vector<MTokenPtr>& tokens, size_t at);

    // The key of the reading the context calls for, or nothing for a word without a model.
    std::optional<QString> reading(const std::vector<MTokenPtr>& tokens, size_t at) const;
    // The same, with what decided it ("tense", "phrase", "capital", "structure", "model"), for reports.
    struct Decision {
        std::optional<QString> key;
        const char* by = "";
    };
    Decision decide(const std::vector<MTokenPtr>& tokens, size_t at) const;
    // The word a token is read under: lower case, without a possessive ending ("suspect's").
    static QString homographWord(const QString& text);
    // Sets the reading of every homograph among the tokens.
    void disambiguate(const std::vector<MTokenPtr>& tokens) const;

    const HomographModel* model(const QString& homograph) const;
    static QString sharedModelName() { return QStringLiteral("*"); }
    static QStringList sharedKeys();
    // The shared model's key a reading's key scores under, or nothing.
    static QString sharedKeyOf(const QString& key);
    // Not a feature of the context: a weight above zero marks a reading that a lower-case word
    // inside a sentence never takes.
    static QString capitalOnlyFeature() { return QStringLiteral("capital-only"); }
    // Not a feature either: per reading, the share of its training sentences that write the word
    // with a capital inside the sentence. Where one reading's share is far above every other's, a
    // capital there selects it.
    static QString capitalShareFeature() { return QStringLiteral("capital-share"); }
    // Not a feature either: per reading, the share of its dictionary senses that write the word
    // with a capital (a name). A capital on the word alone inside a sentence selects the one
    // reading that has such senses.
    static QString nameShareFeature() { return QStringLiteral("name-share"); }
    // Not a feature of the trained context either: "sense=" and a stem weigh what a content word
    // of the word's clause says of its meaning, from each reading's sense signature.
    static QString senseFeature() { return QStringLiteral("sense="); }
    // Not a feature either: "phrase=" and the words of a fixed expression that holds the word
    // ("lead poisoning", "sea bass"), with the weight 1 at the reading it takes there.
    static QString phraseFeature() { return QStringLiteral("phrase="); }
    // Not a feature either: marks a word with a reading named for one part of speech that also
    // holds another's meaning (tear's "VERB" is the noun of a rip too), which the shared model and
    // the readings by part of speech leave alone.
    static QString meaningsFeature() { return QStringLiteral("meanings"); }
    // The stem a word's sense weights are kept under, or nothing for a word that says nothing of a
    // meaning (a function word, a number, a word of two letters).
    static QString senseStem(QStringView word);
    // The stems of the content words of the sentence around `at`, each with its weight: nearer
    // words weigh more, words past a comma less. The word itself and its repetitions are left out.
    static std::vector<std::pair<QString, float>> senseWords(const std::vector<MTokenPtr>& tokens, size_t at);
    const QHash<QString, HomographModel>& models() const { return m_models; }

private:
    static std::optional<QString> onlyKeyOf(const HomographModel& m, QStringView part);
    // The reading the sentence's structure and the tags around the word call for, before any weights.
    static std::optional<QString> structuralReading(const HomographModel& m,
                                                    const std::vector<MTokenPtr>& tokens, size_t at,
                                                    size_t first, size_t last, bool meanings);
    // The meaning a noun's construction calls for, from the preposition after it.
    static std::optional<QString> framedReading(const HomographModel& m, const std::vector<MTokenPtr>& tokens,
                                                size_t at, size_t first, size_t last);
    // The reading a capital inside the sentence selects, for a word whose readings differ in how
    // often they are written with one.
    static std::optional<QString> capitalReading(const HomographModel& m,
                                                 const std::vector<MTokenPtr>& tokens, size_t at,
                                                 size_t first, size_t last);
    // The weights by a hash of the feature's name, so that reading builds no strings.
    // A fixed expression: its words, lower case, the word's place among them and its reading.
    struct Phrase {
        QStringList words;
        qsizetype self = 0;
        qsizetype reading = 0;
    };
    // The reading a fixed expression around the word calls for.
    struct Scoring;
    static std::optional<QString> phraseReading(const HomographModel& m, const Scoring& own,
                                                const std::vector<MTokenPtr>& tokens, size_t at, size_t first,
                                                size_t last);
    struct Scoring {
        std::unordered_map<quint64, std::vector<float>> weights;
        std::vector<Phrase> phrases;
        // The phrases by the first letters of the word next to the homograph in them, so that a
        // decision tries only those whose neighbour could stand there.
        std::unordered_multimap<quint64, size_t> phrasesByNeighbour;
        bool senses = false;
        bool meanings = false;
    };
    QHash<QString, HomographModel> m_models;
    std::unordered_map<QString, Scoring> m_scoring;
};

} // namespace vz::tindrel

#pragma once
// A greedy averaged-perceptron part-of-speech tagger for English: each word's tag from the weights of
// its word-shape, affix and neighbour-word features and of the two tags before it, left to right. The
// weights are trained offline (tools/train-tagger.py) and shipped as a text file:
//   "vevozozu-tagger 1"
//   "tags" TAB <tag> (TAB <tag>)…                 the classes, lower-case Penn names
//   "word" TAB <word> TAB <tag>                   a word always tagged so (the tag dictionary)
//   <feature> TAB <class>:<weight> (SPACE <class>:<weight>)…
// The features are named as the trainer names them; the reader keeps only a hash of each name.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vz::nlp {

class PerceptronTagger {
public:
    // Nothing for a missing or malformed file (a warning names the line).
    static std::shared_ptr<const PerceptronTagger> load(const QString& path);
    static std::shared_ptr<const PerceptronTagger> parse(const QByteArray& data, QString* error = nullptr);

    const QStringList& tags() const { return m_tags; }
    // The index in tags() of each word of one sentence, as written (not lowered).
    std::vector<int> tag(const std::vector<QStringView>& words) const;

    // The word as the features see it: lower case, hyphenated words, years and numbers folded.
    static QString normalized(QStringView word);

private:
    struct Weights {
        std::vector<std::pair<int, float>> cells;
    };
    QStringList m_tags;
    std::unordered_map<quint64, int> m_dictionary;
    std::unordered_map<quint64, Weights> m_weights;
};

} // namespace vz::nlp

// Prints the phonemes of the text given on the command line, one token per line with its tag,
// using the full converted lexicon: build/bench/vz_english_phonemize [--gb] "Some text."
// With --lines FILE, each line of the file is phonemized alone and its phonemes printed on one line
// (tabs and line ends as spaces), for comparisons over many words or sentences. With --payload DIR the
// lexicons, homograph models and neural fallback are the payload folder's, as the service reads them.
#include "Tindrel/EnglishG2P.h"
#include "neural-g2p/Drovine.h"

#include "platform/core/tests/TreePaths.h"
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>

using namespace vz::tindrel;

namespace {

class DrovineFallback final : public NeuralFallback {
public:
    explicit DrovineFallback(std::unique_ptr<vz::Drovine> model) : m_model(std::move(model)) {}
    std::optional<QString> predict(const QString& word, int beamWidth, double lengthPenalty,
                                   bool rescoreLM) override
    {
        return m_model->predict(word, beamWidth, float(lengthPenalty), rescoreLM);
    }

private:
    std::unique_ptr<vz::Drovine> m_model;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool british = args.removeAll(QStringLiteral("--gb")) > 0;
    QString folder = vz::test::treePath(VZ_LEXICON_PAYLOAD_DIR);
    std::shared_ptr<NeuralFallback> neural;
    if (const qsizetype at = args.indexOf(QStringLiteral("--payload")); at >= 0 && at + 1 < args.size()) {
        folder = args[at + 1];
        args.remove(at, 2);
        if (auto model = vz::Drovine::fromDirectory(folder))
            neural = std::make_shared<DrovineFallback>(std::move(model));
        else
            std::fprintf(stderr, "vz_english_phonemize: no neural fallback in %s\n", qUtf8Printable(folder));
    }
    EnglishG2P g2p(british, QStringLiteral("❓"), folder, nullptr, neural);
    if (args.size() == 2 && args[0] == QLatin1String("--lines")) {
        QFile file(args[1]);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "vz_english_phonemize: %s: %s\n", qUtf8Printable(args[1]),
                         qUtf8Printable(file.errorString()));
            return 66;
        }
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            QString phonemes = line.isEmpty() ? QString() : g2p.phonemize(line, true).first;
            phonemes.replace(QLatin1Char('\t'), QLatin1Char(' '))
                .replace(QLatin1Char('\n'), QLatin1Char(' '));
            std::printf("%s\n", qUtf8Printable(phonemes));
        }
        return 0;
    }
    const auto [phonemes, tokens] = g2p.phonemize(args.join(QLatin1Char(' ')), true);
    for (const MTokenPtr& t : tokens)
        std::printf("%-16s %-12s %-6s %s (%d)\n", qUtf8Printable(t->text),
                    t->tag ? qUtf8Printable(vz::nlp::tagName(*t->tag)) : "-", qUtf8Printable(t->fineTag),
                    qUtf8Printable(t->phonemes.value_or(QStringLiteral("❓"))), t->meta.rating.value_or(0));
    std::printf("%s\n", qUtf8Printable(phonemes));
    return 0;
}

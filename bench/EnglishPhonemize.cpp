// Prints the phonemes of the text given on the command line, one token per line with its tag,
// using the full converted lexicon: build/bench/vz_english_phonemize [--gb] "Some text."
#include "Tindrel/EnglishG2P.h"

#include "platform/core/tests/TreePaths.h"
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

using namespace vz::tindrel;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool british = args.removeAll(QStringLiteral("--gb")) > 0;
    EnglishG2P g2p(british, QStringLiteral("❓"), vz::test::treePath(VZ_LEXICON_PAYLOAD_DIR));
    const auto [phonemes, tokens] = g2p.phonemize(args.join(QLatin1Char(' ')), true);
    for (const MTokenPtr& t : tokens)
        std::printf("%-16s %-12s %-6s %s (%d)\n", qUtf8Printable(t->text),
                    t->tag ? qUtf8Printable(vz::nlp::tagName(*t->tag)) : "-", qUtf8Printable(t->fineTag),
                    qUtf8Printable(t->phonemes.value_or(QStringLiteral("❓"))), t->meta.rating.value_or(0));
    std::printf("%s\n", qUtf8Printable(phonemes));
    return 0;
}

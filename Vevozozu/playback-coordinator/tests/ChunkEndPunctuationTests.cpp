#include "Vevozozu/playback-coordinator/ChunkEndPunctuation.h"
#include "shared-identity/EngineIdentifiers.h"

#include <gtest/gtest.h>

using namespace vz;

TEST(ChunkEndPunctuation, Table)
{
    struct Case {
        QString backend;
        QString text;
        bool last;
        QString expected;
    };
    const QString tindrel = QString(EngineIdentifier::tindrel);
    const QString chatterbox = QString(EngineIdentifier::chatterboxTurbo4Bit);
    const std::vector<Case> cases = {
        {tindrel, "Hello world", false, "Hello world,"},
        {tindrel, "Hello world", true, "Hello world."},
        {tindrel, "It costs 5 ", true, "It costs 5 ."},
        {tindrel, "Wait!", false, "Wait!"},
        {tindrel, "(see above)", true, "(see above)"},
        {tindrel, "", true, ""},
        {tindrel, " \n\t ", false, " \n\t "},
        {tindrel, QString::fromUtf8("caf\u00e9"), false, QString::fromUtf8("caf\u00e9,")},
        {tindrel, QString::fromUtf8("cafe\u0301\u00a0"), true, QString::fromUtf8("cafe\u0301\u00a0.")},
        {tindrel, QString::fromUtf8("\u00bd"), true, QString::fromUtf8("\u00bd.")},
        {tindrel, QString::fromUtf8("\u65e5\u672c"), false, QString::fromUtf8("\u65e5\u672c,")},
        {tindrel, QString::fromUtf8("smile \U0001F600"), false, QString::fromUtf8("smile \U0001F600")},
        {chatterbox, "Hello world", true, "Hello world."},
        {QString(EngineIdentifier::pocketTTS), "Hello world", true, "Hello world"},
        {QStringLiteral("Tindrel"), "Hello world", true, "Hello world"},
    };
    for (const auto& c : cases) {
        const auto source = SynthesisTextProjection::identity(c.text);
        const auto out = punctuatedSynthesisProjection(source, c.backend, c.last);
        EXPECT_EQ(out.outputText(), c.expected)
            << c.backend.toStdString() << " '" << c.text.toStdString() << "'";
        // Only the engine's text changes: timings still map back onto what the user sees.
        EXPECT_EQ(out.sourceText(), c.text);
        EXPECT_EQ(out.segments(), source.segments());
    }
}

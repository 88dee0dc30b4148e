/*
 * Cuts texts into chunks through the default policy or the chunker's own helpers and compares the
 * pieces, their phases and their sizes with worked results. Fixed examples pin single rules such
 * as the kickoff cut, the growth of tindrel chunks and the merging of short rests. A generated
 * corpus and runs without spaces then check what must hold for whatever text comes in. For these,
 * the chunks are laid back over the normalised text, so that a lost, doubled or altered character
 * fails. Sizes are counted in grapheme clusters, while positions and slices are in UTF-16 units.
 */
#include "Vevozozu/chunking/ReadNowChunker.h"

#include "platform/unicode/Unicode.h"
#include "shared-identity/EngineIdentifiers.h"

#include <gtest/gtest.h>

using namespace vz;
using Phase = ReadNowChunk::Phase;

// GoogleTest finds PrintTo by argument-dependent lookup, so the overload has to sit in the
// namespace of QString, which these macros open and close when Qt is built inside one. It makes a
// failed comparison show the text in quotes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

const std::optional<QString> tindrel = QString(EngineIdentifier::tindrel);
// No engine named: the policy then uses its general sizes, such as a kickoff target of 42.
const std::optional<QString> other = std::nullopt;

// Builds a new default policy for each call, so sizes changed in one test cannot reach another. A
// test that needs other sizes makes its own policy and calls chunks on it.
QList<ReadNowChunk> cut(const QString& text, const std::optional<QString>& backend)
{
    return ReadNowPlaybackPolicy{}.chunks(text, backend);
}

QStringList texts(const QList<ReadNowChunk>& chunks)
{
    QStringList out;
    for (const auto& c : chunks)
        out << c.text;
    return out;
}

// The unit of the size limits. A family emoji joined by zero-width joiners has 11 UTF-16 units but
// counts as 1 here, so size() must not stand in for this.
qsizetype chars(const QString& s)
{
    return unicode::graphemeCount(s);
}

// The chunks laid back over the normalised text: each where the last one ended, after the space of a
// cut at a space or straight after a cut inside a run, which must fall between grapheme clusters.
::testing::AssertionResult rejoinsToNormalizedText(const QList<ReadNowChunk>& chunks, const QString& text)
{
    const QString normalized = ReadNowChunker::normalizedText(text);
    std::vector<qsizetype> boundaries;
    // The locations are added in text order, which the binary search below depends on.
    for (const auto& cluster : unicode::graphemeClusters(normalized))
        boundaries.push_back(cluster.location);
    // The end counts as a boundary too. A surplus chunk after the last character then passes the
    // cluster check and fails the text comparison, which names the real trouble.
    boundaries.push_back(normalized.size());
    qsizetype at = 0;
    for (const auto& chunk : chunks) {
        // Normalised text has single spaces, so one step is enough to reach the next chunk. The
        // size check keeps at() within range when the text is used up.
        if (at > 0 && at < normalized.size() && normalized.at(at) == u' ')
            ++at;
        else if (at > 0 && !std::binary_search(boundaries.begin(), boundaries.end(), at))
            return ::testing::AssertionFailure() << "chunk " << chunk.index << " starts inside a cluster";
        // Near the end mid() returns a shorter view, so a chunk that runs past the text is unequal
        // and fails here.
        if (QStringView(normalized).mid(at, chunk.text.size()) != chunk.text)
            return ::testing::AssertionFailure() << "chunk " << chunk.index << " is not the text at " << at;
        at += chunk.text.size();
    }
    // The loop alone would accept chunks that stop early. With no chunks at all, the result is a
    // success only when the normalised text is empty.
    if (at != normalized.size())
        return ::testing::AssertionFailure() << "the chunks end at " << at << " of " << normalized.size();
    return ::testing::AssertionSuccess();
}

} // namespace

// One row of the table. Chunks after those in leading are not compared, so a row for a long text
// can state just the cuts it is about.
struct WorkedCase {
    const char* name;
    QString text;
    std::optional<QString> backend;
    QStringList leading; // the first chunks expected
};

TEST(ReadNowChunker, WorkedCases)
{
    const QString unfortunately = QStringLiteral(
        "Unfortunately, the train was late again, so we walked home through the rain and the dark. "
        "The streets were empty and the shops had closed long before we reached the square. "
        "Nobody said a word until the lights of the house came into view at the end of the lane.");
    // The tindrel row relies on the short kickoff, which starts at 260 characters: the target is
    // 34 at 259 and 16 at 260. A shorter passage would be cut in other places.
    ASSERT_GE(chars(unfortunately), 260);
    // In the first row the commas end at 40 and 44 characters, both 2 away from the target of 42,
    // and the earlier one wins. In the tindrel long read, 28 + 11 = 39 characters stand before the
    // third chunk; two thirds of that is 26, so it takes the 25 of "so we walked home through", as
    // "the" would make 29.
    const WorkedCase cases[] = {
        {"tie keeps the earlier candidate",
         "After the long meeting ended on Tuesday, we, the members, voted to close the old library for good.",
         other,
         {"After the long meeting ended on Tuesday,",
          "we, the members, voted to close the old library for good."}},
        {"dangling word moves forward",
         "We left early in the morning and drove up the long valley road toward the mountains where the snow "
         "had "
         "already fallen.",
         other,
         {"We left early in the morning and drove up",
          "the long valley road toward the mountains where the snow had already fallen."}},
        // The kickoff is repaired against the whole first sentence; the chunks after it then grow.
        {"tindrel long read pulls two tokens back",
         unfortunately,
         tindrel,
         {"Unfortunately, the train was", "late again,", "so we walked home through"}},
        {"other engines cut the same read at the comma",
         unfortunately,
         other,
         {"Unfortunately, the train was late again,", "so we walked home through the rain and the dark."}},
        {"bridge tail merge",
         "Short intro here. The museum opened its doors in the spring, and visitors came from every town in "
         "the "
         "valley to see the new hall; many stayed till closing.",
         other,
         {"Short intro here.",
          "The museum opened its doors in the spring, and visitors came from every town in "
          "the valley to see the new hall; many stayed till closing."}},
        {"42 characters are one kickoff",
         "This text has exactly forty-two characters",
         other,
         {"This text has exactly forty-two characters"}},
        {"whitespace runs collapse", "  One\t\ttwo\n\nthree  ", other, {"One two three"}},
        {"one-word last chunk joins the one before",
         "This is the first sentence of the test. Yes.",
         tindrel,
         {"This is the first sentence of the test. Yes."}},
        {"a one-word chunk joins the chunk after it",
         "This is the first sentence of the test. Yes. And then a much longer closing sentence follows right "
         "here.",
         tindrel,
         {"This is the first sentence of the test.", "Yes. And then a much longer",
          "closing sentence follows right here."}},
        {"a number keeps its comma",
         "We counted 1,000,000 stars that night in the desert and we were happy.",
         other,
         {"We counted 1,000,000 stars that night in", "the desert and we were happy."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList got = texts(cut(c.text, c.backend));
        // A failed ASSERT leaves the whole test, so the rows after it do not run. A failed EXPECT
        // below goes on to the next row.
        ASSERT_GE(got.size(), c.leading.size()) << got.join(" | ").toStdString();
        EXPECT_EQ(got.mid(0, c.leading.size()), c.leading) << got.join(" | ").toStdString();
    }
    // Guards the row that expects a single kickoff: its text must be exactly as long as the
    // general target.
    EXPECT_EQ(chars(QStringLiteral("This text has exactly forty-two characters")), 42);
}

TEST(ReadNowChunker, TindrelChunksGrowWithTheCharactersBeforeThem)
{
    // Each chunk after the kickoff holds at most two thirds of the characters before it (at least 16):
    // sentences are packed while they fit and cut at a clause break or between words when they do not.
    const QString text = QStringLiteral(
        "Good morning, dear friends and neighbours of this lovely little village. The rain stopped early. "
        "Birds came back at sunrise. The children ran outside to see the sky. A bright rainbow stretched "
        "over the hills and stayed there for a long while, until the evening lights faded.");
    const auto t = cut(text, tindrel);
    // After "Good morning," (13) the minimum of 16 applies, which "dear friends and" fills
    // exactly. The 29 characters so far then allow 19, and "neighbours of this" takes 18. With 69
    // before it, "The rain stopped early." may grow to 46, but the next sentence would make 51.
    // The last sentence has 108 characters against a limit of 106, so it is cut at its comma.
    const QStringList expected = {
        "Good morning,",
        "dear friends and",
        "neighbours of this",
        "lovely little village.",
        "The rain stopped early.",
        "Birds came back at sunrise.",
        "The children ran outside to see the sky.",
        "A bright rainbow stretched over the hills and stayed there for a long while,",
        "until the evening lights faded."};
    EXPECT_EQ(texts(t), expected);
    ASSERT_EQ(t.size(), expected.size());
    // What starts in the first sentence after the kickoff is a bridge.
    EXPECT_EQ(t[0].phase, Phase::kickoff);
    for (int i : {1, 2, 3})
        EXPECT_EQ(t[i].phase, Phase::bridge);
    for (qsizetype i = 4; i < t.size(); ++i)
        EXPECT_EQ(t[i].phase, Phase::sentence);
    // Other engines keep one chunk per short sentence.
    const auto o = cut(text, other);
    int sentenceChunks = 0;
    for (const auto& c : o)
        sentenceChunks += c.phase == Phase::sentence;
    // The text has five sentences. The first goes to the kickoff and its bridge, and the other
    // four stay apart, though several are short enough to be packed together.
    EXPECT_EQ(sentenceChunks, 4);

    // The growth stops at the sustained target; a policy may set other shares.
    QString prose;
    while (chars(prose) < 6000)
        prose +=
            QStringLiteral("The long road wound on through the hills, and the travellers kept walking. ");
    const auto grown = cut(prose, tindrel);
    ASSERT_GT(grown.size(), 10);
    // The last chunk holds whatever is left over, so the one before it is measured. A sentence
    // with its space is 75 characters: six make 449, and a seventh would make 524, above 520.
    EXPECT_GE(chars(grown[grown.size() - 2].text), 520 - 75); // packed sentences up to the target
    for (const auto& c : grown)
        EXPECT_LE(chars(c.text), 548);
    // At 200 percent a chunk may be twice as long as the characters before it, so the sustained
    // size is reached sooner and the same prose needs fewer chunks.
    ReadNowPlaybackPolicy doubling;
    doubling.tindrelGrowthPercent = 200;
    EXPECT_LT(doubling.chunks(prose, tindrel).size(), grown.size());
}

TEST(ReadNowChunker, BridgeSplitAndBreakSearch)
{
    ReadNowChunker chunker;
    const QString museum =
        QStringLiteral("The museum opened its doors in the spring, and visitors came from every town "
                       "in the valley to see the new hall; many stayed till closing.");
    ASSERT_EQ(chars(museum), 137);
    // 111 is the length up to and including the semicolon of "hall;". The 25 characters after it
    // are too short a rest to stand alone, so splitBridgeText below returns all 137 characters as
    // one piece.
    EXPECT_EQ(chunker.breakIndex(museum, 115), 111);
    EXPECT_EQ(chunker.splitBridgeText(museum, other), QStringList{museum});

    // No break between 72 and 114: the last space in that range is the cut.
    QString words;
    while (chars(words) < 200)
        words += QStringLiteral("word ");
    words = words.trimmed();
    const auto split = chunker.splitBridgeText(words, other);
    ASSERT_GE(split.size(), 2);
    // n words take 5n - 1 characters: 23 words give 114, the top of the range, and a 24th would
    // need 119.
    EXPECT_EQ(chars(split.front()), 114);
}

TEST(ReadNowChunker, SentenceCut)
{
    ReadNowChunker chunker;
    // Without clause breaks: the cut keeps the first fragment within 240.
    QString longSentence;
    while (chars(longSentence) < 300)
        longSentence += QStringLiteral("alpha ");
    longSentence = longSentence.trimmed();
    auto fragments = chunker.sentenceChunks(longSentence, 240, true);
    ASSERT_EQ(fragments.size(), 2);
    EXPECT_LE(chars(fragments[0]), 240);
    // Forty words are 239 characters, and a space with another "alpha" would make 245. This shows
    // the fragment is as full as the limit lets it be, where the check above would also accept a
    // very short one.
    EXPECT_GT(chars(fragments[0]) + 1 + 5, 240);

    // A short rest is merged back.
    QString nearly;
    while (chars(nearly) < 250)
        nearly += QStringLiteral("beta ");
    nearly = nearly.trimmed();
    // The cut within 240 would leave two words, 9 characters, for a second fragment. Merging them
    // gives 249, so a fragment may exceed the target by a short rest.
    EXPECT_EQ(chunker.sentenceChunks(nearly, 240, true), QStringList{nearly});

    // A comma closes a fragment only after the half target.
    QString early = QString(QStringLiteral("x")).repeated(71) + ",";
    QString body;
    while (chars(body) < 60)
        body += QStringLiteral("gamma ");
    // The first comma ends at 72 characters, below half of 240, and is passed over. The second
    // ends at 72 + 1 + 60 + 6 = 139 and closes the fragment, well before the limit is reached.
    QString text = early + " " + body + "delta," + " " + body + body + body + "end.";
    fragments = chunker.sentenceChunks(text, 240, true);
    ASSERT_GE(fragments.size(), 2);
    EXPECT_TRUE(fragments[0].endsWith("delta,"));
    EXPECT_GE(chars(fragments[0]), 120);

    // One token above the target stays whole.
    const QString token = QString(QStringLiteral("y")).repeated(300);
    // Three fragments fit "a", the token and "b" each on its own: the closing "b" is not merged
    // into the oversized token, unlike the 9-character rest above.
    EXPECT_EQ(chunker.sentenceChunks(QStringLiteral("a ") + token + QStringLiteral(" b"), 240, true).size(),
              3);
}

TEST(ReadNowChunker, ClauseBreaksAndFunctionWords)
{
    // Closing quotes and brackets after the mark are looked past, so the comma still counts. A
    // quote alone leaves no mark to find, and a full stop ends a sentence, not a clause.
    EXPECT_TRUE(ReadNowChunker::endsWithClauseBreak(QStringLiteral("said,\u201D")));
    EXPECT_TRUE(ReadNowChunker::endsWithClauseBreak(QStringLiteral("list:)")));
    EXPECT_FALSE(ReadNowChunker::endsWithClauseBreak(QStringLiteral("end.")));
    EXPECT_FALSE(ReadNowChunker::endsWithClauseBreak(QStringLiteral("\"")));
    // The opening bracket and the capital do not hide the function word, and the bracket moves
    // along with it. Below, a full stop after "the" does keep it in place.
    auto split = ReadNowChunker::trailingFunctionWordSplit(QStringLiteral("went to (The"));
    ASSERT_TRUE(split);
    EXPECT_EQ(split->first, QStringLiteral("went to"));
    EXPECT_EQ(split->second, QStringLiteral("(The"));
    EXPECT_FALSE(ReadNowChunker::trailingFunctionWordSplit(QStringLiteral("the end")));
    EXPECT_FALSE(ReadNowChunker::trailingFunctionWordSplit(QStringLiteral("over the.")));
}

TEST(ReadNowChunker, PolicySizesAndVersions)
{
    ReadNowPlaybackPolicy policy;
    EXPECT_EQ(policy.kickoffTarget(other, 1000), 42);
    EXPECT_EQ(policy.kickoffHardLimit(QString(EngineIdentifier::chatterboxTurbo4Bit), 10), 52);
    // 259 and 260 stand on either side of the length at which a tindrel read changes to the short
    // kickoff. Target and hard limit must switch together.
    EXPECT_EQ(policy.kickoffTarget(tindrel, 259), 34);
    EXPECT_EQ(policy.kickoffHardLimit(tindrel, 259), 44);
    EXPECT_EQ(policy.kickoffTarget(tindrel, 260), 16);
    EXPECT_EQ(policy.kickoffHardLimit(tindrel, 260), 24);
    ReadNowChunker chunker;
    // No read length is passed here, so the answer for tindrel is the larger of its two hard
    // limits, 44, and not the 24 of a long read.
    EXPECT_EQ(chunker.maximumCharacterCount(Phase::kickoff, tindrel), 44);
    EXPECT_EQ(chunker.maximumCharacterCount(Phase::kickoff, other), 64);
    EXPECT_EQ(chunker.maximumCharacterCount(Phase::bridge, tindrel), 244);
    EXPECT_EQ(chunker.maximumCharacterCount(Phase::bridge, other), 139);
    EXPECT_EQ(chunker.maximumCharacterCount(Phase::sentence, tindrel), 544);
    EXPECT_EQ(chunker.maximumCharacterCount(Phase::sentence, other), 264);
    EXPECT_EQ(ReadNowChunker::chunkerVersion(tindrel),
              QStringLiteral("read-now-chunker-v4-kokoro-terminal-cues"));
    EXPECT_EQ(ReadNowChunker::chunkerVersion(QString(EngineIdentifier::chatterboxTurbo4Bit)),
              QStringLiteral("read-now-chunker-v2-chatterbox-terminal-cues"));
    // This spelling is not taken for the engine's identifier and falls to the plain version, so
    // the names are compared as they stand.
    EXPECT_EQ(ReadNowChunker::chunkerVersion(QStringLiteral("Tindrel")),
              QStringLiteral("read-now-chunker-v1"));
}

TEST(ReadNowChunker, NormalisationMatchesTheWhitespaceExpression)
{
    // The regular expression serves as the reference that normalizedText must agree with,
    // character for character.
    const auto expression = unicode::Regex::fromLiteral(QStringLiteral("\\s+"));
    // The samples mix whitespace beyond ASCII, such as the no-break space, line separator and
    // ideographic space, with empty and blank texts. In the surrogate sample, the 0xD83D at the
    // end of the literal and the appended 0xDE00 form a valid pair between lone halves.
    const QString samples[] = {
        QStringLiteral("  a\u00A0\u00A0b\u2028c\u000Bd\u0085e\u3000 "),
        QStringLiteral("\r\nline\r\n\r\nnext\t"),
        QStringLiteral("no-space"),
        QString(),
        QStringLiteral("\U0001F98A fox \U0001F98A\u2003\U0001F98A"),
        // Lone surrogates are kept as they stand, never read as whitespace.
        QString::fromUtf16(u"a \xD83D b\xDE00  \xD83D") + QChar(0xDE00) + QStringLiteral("\t\xD800"),
        QStringLiteral("   "),
    };
    for (const auto& s : samples) {
        // Each run becomes one space, at the ends too, and trimmed() removes those: three spaces
        // become one and then nothing.
        const QString viaExpression = expression.replaceTemplate(s, QStringLiteral(" ")).trimmed();
        EXPECT_EQ(ReadNowChunker::normalizedText(s), viaExpression) << s.toStdString();
    }
}

TEST(ReadNowChunker, UnspeakableTextByEngine)
{
    const QString dashes = QStringLiteral("— … — ... ---");
    // For tindrel a text with nothing to voice gives an empty list, which callers have to expect
    // even when the text is not blank. Other engines get the same text whole.
    EXPECT_TRUE(cut(dashes, tindrel).isEmpty());
    EXPECT_EQ(texts(cut(dashes, other)), QStringList{dashes});
    EXPECT_TRUE(cut(QStringLiteral("   \n\t "), other).isEmpty());
    EXPECT_TRUE(cut(QString(), tindrel).isEmpty());
    EXPECT_TRUE(cut(QStringLiteral("😀 🎉 👍🏽"), tindrel).isEmpty());

    // Unspeakable chunks ahead of the first speakable one join it, which may be a bridge.
    QString lead;
    // Eighteen dashes with a space between them are 35 characters, about the kickoff target of 34
    // for a read this short. The kickoff is thus all dashes, and the chunk that takes them in
    // keeps its own phase.
    for (int i = 0; i < 18; ++i)
        lead += QStringLiteral("– ");
    const QString text =
        lead + QStringLiteral("Then the story begins here, with a long and winding sentence about nothing.");
    const auto chunks = cut(text, tindrel);
    ASSERT_GE(chunks.size(), 1);
    EXPECT_EQ(chunks[0].phase, Phase::bridge);
    EXPECT_TRUE(chunks[0].text.startsWith(ReadNowChunker::normalizedText(lead)));
    // startsWith would also accept a chunk of dashes alone; being longer shows that words have
    // joined them.
    EXPECT_TRUE(unicode::graphemeCount(chunks[0].text) >
                unicode::graphemeCount(ReadNowChunker::normalizedText(lead)));
    EXPECT_EQ(texts(chunks).join(' '), ReadNowChunker::normalizedText(text));
}

namespace {

QStringList corpus()
{
    QStringList c;
    c << QStringLiteral("Hello.");
    c << QStringLiteral("Hi!There was no space after that mark. And then? Nothing at all, really.");
    // A single run with no space in it, which can be split only inside.
    c << QString(QStringLiteral("x")).repeated(10000);
    c << QString(QStringLiteral("no sentence ends here just words that keep going ")).repeated(40);
    c << QStringLiteral("!!! ??? ... ;;; ::: ,,, ))) ]]]");
    c << QString(QStringLiteral("😀 👍🏽 🇫🇷🇩🇪 ")).repeated(30);
    c << QString(QStringLiteral("e\u0301te\u0301 a\u0300 la plage, n\u0303o ")).repeated(40);
    // An accent straight after a space belongs to the same grapheme cluster as that space, so a
    // space is not always a cluster of its own.
    c << QString(QStringLiteral("a \u0301b c\u0308 ")).repeated(20);
    c << QString(QStringLiteral("The quick brown fox jumps over the lazy dog, and then it runs to the "
                                "river; there it rests. "))
             .repeated(30);
    c << QString(
             QStringLiteral("Mr. Smith went to Washington. He said: \"It's a fine day, isn't it?\" (Yes.) "
                            "We spent $1,000.50 on 3.5 kg of apples in the U.S. of A. "))
             .repeated(12);
    c << QString(QStringLiteral("東京は大きな都市です。人々はとても親切です。")).repeated(40);
    c << QString(QStringLiteral("Это тест. Он проверяет кириллицу, знаки и слова. ")).repeated(25);
    c << QString(QStringLiteral("to the of a an the to of a ")).repeated(30);
    c << QString(QStringLiteral("Short. ")).repeated(80);
    c << QString(QStringLiteral("one\n\ntwo\t\tthree   four ")).repeated(50);
    // Generated mixtures: function words at every position, numbers with commas, odd punctuation.
    const QStringList pieces = {
        "the",         "a",     "of",        "to",        "an",         "river",
        "mountain",    "1,000", "3.5",       "e.g.",      "(aside)",    "said,",
        "then;",       "note:", "end.",      "why?",      "now!",       "\u201Cquoted,\u201D",
        "\u2014",      "...",   "caf\u00E9", "na\u0303o", "\U0001F600", "x-ray",
        "well-known,", "\n\n"};
    // The fixed seed gives the same texts on every run, so a failure can be repeated. The
    // arithmetic is unsigned and wraps at 32 bits.
    quint32 seed = 12345;
    for (int t = 0; t < 120; ++t) {
        QStringList words;
        // The shift leaves 12 bits, 0 to 4095, so the int is not negative and the count lies
        // between 1 and 400. The high bits are used because the low ones of such a generator
        // repeat after short periods.
        const int count = 1 + int((seed = seed * 1664525u + 1013904223u) >> 20) % 400;
        for (int w = 0; w < count; ++w)
            words << pieces[int((seed = seed * 1664525u + 1013904223u) >> 16) % pieces.size()];
        c << words.join(' ');
    }
    return c;
}

} // namespace

TEST(ReadNowChunker, InvariantsOverACorpus)
{
    for (const auto& backend :
         {other, tindrel, std::optional<QString>(QString(EngineIdentifier::chatterboxTurbo4Bit))}) {
        for (const QString& text : corpus()) {
            SCOPED_TRACE(text.left(40).toStdString() + " / " + backend.value_or("none").toStdString());
            const auto chunks = cut(text, backend);
            const QString normalized = ReadNowChunker::normalizedText(text);
            // Looks at single UTF-16 units. The emoji of the corpus are surrogate pairs and so
            // count as unspeakable; a letter outside the basic plane would too, and a text of such
            // letters added to the corpus would need another check.
            const bool speakable = std::any_of(text.begin(), text.end(),
                                               [](QChar c) { return c.isLetterOrNumber() || c.isMark(); });
            if (backend == tindrel && !speakable) {
                EXPECT_TRUE(chunks.isEmpty());
                continue;
            }
            ASSERT_FALSE(chunks.isEmpty());
            for (qsizetype i = 0; i < chunks.size(); ++i) {
                EXPECT_EQ(chunks[i].index, i);
                EXPECT_FALSE(chunks[i].text.isEmpty());
                EXPECT_EQ(chunks[i].text, chunks[i].text.trimmed());
            }
            EXPECT_TRUE(rejoinsToNormalizedText(chunks, text));
            // Only a run longer than the smallest chunk (a long read's kickoff) may be cut inside.
            const QStringList runs = normalized.split(u' ');
            // 24 is the hard limit of that kickoff. If every run fits in it, all cuts fall on
            // spaces and joining with spaces restores the text; the slices of ten thousand x's
            // meet without one, so they are left to the check above.
            if (std::all_of(runs.begin(), runs.end(), [](const QString& run) { return chars(run) <= 24; }))
                EXPECT_EQ(texts(chunks).join(' '), normalized);
            // The same text and backend must give equal chunks again, so no state may carry over
            // from one call to the next.
            EXPECT_EQ(cut(text, backend), chunks);
        }
    }
}

TEST(ReadNowChunker, RunsWithoutSpacesAreCutBetweenGraphemeClusters)
{
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    // Three flags of two regional indicators each. A flag takes 4 UTF-16 units, so left(4) below
    // is the first one, and a cut between its indicators would break it.
    const QString flags = QStringLiteral("\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA\U0001F1EF\U0001F1F5");
    const QString cjk = QStringLiteral("東京は大きな都市です。人々はとても親切です。");
    const struct {
        const char* name;
        QString text;
        QString unit; // the run repeats it from its start: every chunk holds whole ones
        bool speakable;
    } cases[] = {
        {"an emoji run", QStringLiteral("\U0001F600").repeated(2000), QStringLiteral("\U0001F600"), false},
        {"ZWJ family sequences", family.repeated(600), family, false},
        {"flags", flags.repeated(300), flags.left(4), false},
        {"skin tones", QStringLiteral("\U0001F44D\U0001F3FD").repeated(500),
         QStringLiteral("\U0001F44D\U0001F3FD"), false},
        {"decomposed accents", QStringLiteral("e\u0301").repeated(1000), QStringLiteral("e\u0301"), true},
        {"CJK without spaces", cjk.repeated(40), QString(), true},
        {"mixed",
         QStringLiteral("Hello there. ") + family.repeated(300) + QStringLiteral(" and then ") +
             cjk.repeated(20) + QStringLiteral(" the end of it."),
         QString(), true},
    };
    const ReadNowPlaybackPolicy policy;
    for (const auto& backend :
         {other, tindrel, std::optional<QString>(QString(EngineIdentifier::chatterboxTurbo4Bit))}) {
        const bool isTindrel = backend == tindrel;
        const qint64 sustained =
            isTindrel ? policy.tindrelSustainedTargetCharacterCount : policy.sustainedTargetCharacterCount;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " / " + backend.value_or("none").toStdString());
            const auto chunks = cut(c.text, backend);
            if (isTindrel && !c.speakable) { // nothing Tindrel could say, as before
                EXPECT_TRUE(chunks.isEmpty());
                continue;
            }
            // Every text is longer than one sustained chunk: the 880 characters of CJK over
            // tindrel's 520 give 1 by integer division. Passing this therefore also means that
            // front() below has a chunk to return.
            ASSERT_GE(chunks.size(), chars(c.text) / sustained);
            EXPECT_TRUE(rejoinsToNormalizedText(chunks, c.text));
            EXPECT_EQ(chunks.front().phase, Phase::kickoff);
            // Tindrel is left out because its repair may carry the kickoff past the hard limit, as
            // the 28 characters of "Unfortunately, the train was" against 24 show in WorkedCases.
            if (!isTindrel)
                EXPECT_LE(chars(chunks.front().text), policy.kickoffHardLimit(backend, chars(c.text)));
            for (const auto& chunk : chunks) {
                // Only the length of the unit matters, so one flag can stand for three different
                // ones. Texts without a repeated unit leave it empty and are skipped, which also
                // avoids a remainder by zero.
                if (!c.unit.isEmpty())
                    EXPECT_EQ(chunk.text.size() % c.unit.size(), 0) << chunk.index;
                if (!isTindrel) {
                    // A short rest is merged into the chunk before it, so a chunk may pass the
                    // sustained size by that much.
                    EXPECT_LE(chars(chunk.text), sustained + policy.minimumTailMergeCharacterCount)
                        << chunk.index;
                    continue;
                }
                // Tindrel joins a slice that is a single word to the next, and one with nothing to say
                // (the family run) to the words before it, as it joins any chunk it could not voice.
                EXPECT_TRUE(std::any_of(chunk.text.begin(), chunk.text.end(), [](QChar ch) {
                    return ch.isLetterOrNumber();
                })) << chunk.index;
                // Two slices joined may reach twice the sustained size, 1040 characters. The mixed
                // text is exempt because its 300 family clusters have nothing to say and all go to
                // the words before them.
                if (!c.text.contains(family))
                    EXPECT_LE(chars(chunk.text), 2 * sustained) << chunk.index;
            }
            // Phases never step back: the kickoff, bridges, then sentences.
            for (qsizetype i = 1; i < chunks.size(); ++i)
                EXPECT_GE(int(chunks[i].phase), int(chunks[i - 1].phase)) << i;
        }
    }
}

/*
 * Builds a complete resource payload in a temporary folder, damages one aspect of it at a time,
 * and compares the resulting message with the one expected. The checks run in a fixed order,
 * payload folder, voice tokens, then runtime resources, and the first refusal is the one reported.
 * The intact payload is tested first, which shows that a refusal in the table comes from the
 * damage and not from the fixture. A last test covers how the resource root is derived from paths
 * alone.
 */
#include "tindrel-native-support/TindrelBundledAssets.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace vz;

namespace {

// The common tail of the refusal messages. It begins with the full stop that ends the specific
// part, so callers append it without punctuation of their own.
const QString advice =
    QStringLiteral(". Replace or reinstall the app. If the same build still fails, report this diagnostic.");

void write(const QString& path, const QByteArray& content)
{
    // Creates missing parent folders, so the fixture can write nested files in any order. The file
    // is closed when this function returns, so its content is on disk for the checks that follow.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
}

// A complete, valid payload under <root>/TindrelNativeAssets/model.tindrel-vell.
struct PayloadFixture {
    // Owns the folder: each fixture gets its own and it is removed with the fixture, links and
    // moved files included.
    QTemporaryDir dir;
    QString root() const { return dir.path(); }
    QString payload() const { return dir.path() + QStringLiteral("/TindrelNativeAssets/model.tindrel-vell"); }
    QString at(const QString& relative) const
    {
        // An empty path stands for the payload folder itself, which lets replaceWithLink act on
        // the whole payload.
        return relative.isEmpty() ? payload() : payload() + QLatin1Char('/') + relative;
    }

    PayloadFixture()
    {
        write(at(QStringLiteral("kokoro_frontend.mlmodelc/model.mil")), "model");
        write(at(QStringLiteral("kokoro_backend.mlmodelc/model.mil")), "model");
        write(at(QStringLiteral("voices/af_sarah.bin")), "v");
        write(at(QStringLiteral("voices/a.b.bin")), "v");
        // The second entry has no displayName and its file name has an extra dot; both must be
        // accepted.
        catalog(R"([{"voiceID":"af_sarah","assetRelativePath":"voices/af_sarah.bin","displayName":"Sarah"},
                    {"voiceID":"dots","assetRelativePath":"voices/a.b.bin"}])");
        write(at(QStringLiteral("vocab_index.json")), R"({"vocab":{"a":1,"b":2}})");
        for (const char* name : {"us_gold.json", "us_silver.json", "gb_gold.json", "gb_silver.json"})
            write(at(QString::fromLatin1(name)), R"({"hello":"həlˈO"})");
        // One byte is enough for these files in the accepted payload, unlike the JSON files above,
        // which need real content.
        for (const QString& name : TindrelRuntimeResources::requiredBARTFileNames)
            write(at(name), "x");
    }
    // Overwrites the whole catalogue. The voices come as JSON text and the head defaults to the
    // accepted versions, so a case changes one part and keeps the other valid: catalog("[]") has
    // good versions and an empty list.
    void catalog(const QByteArray& voices,
                 const QByteArray& head = R"("schemaVersion":1,"runtimeVersion":"0.11.2")")
    {
        write(at(QStringLiteral("voice-catalog.json")), "{" + head + R"(,"voices":)" + voices + "}");
    }
    void replaceWithLink(const QString& relative)
    {
        // The original moves to the top of the temporary folder, outside the payload, and a link
        // takes its place. The path still leads to the right content, so a refusal can only be due
        // to the link.
        const QString target = dir.path() + QStringLiteral("/moved-") + QFileInfo(at(relative)).fileName();
        // The item may be a file or a folder, so the folder rename is tried when the file rename
        // does not succeed.
        ASSERT_TRUE(QFile::rename(at(relative), target) || QDir().rename(at(relative), target));
        ASSERT_TRUE(QFile::link(target, at(relative)));
    }
};

// The first failure of prepare's three checks, in prepare's order.
QString firstFailure(const PayloadFixture& f)
{
    // The later two checks take the path this one returns, so they cannot run without it. An empty
    // result means all three passed.
    auto payload = TindrelBundledAssetResolver::payloadURL(f.root());
    if (!payload)
        return payload.error().localizedDescription();
    auto tokens = TindrelBundledAssetResolver::validatedVoiceTokens(*payload);
    if (!tokens)
        return tokens.error().localizedDescription();
    auto runtime = TindrelRuntimeResources::validatedDirectoryURL(*payload);
    if (!runtime)
        return runtime.error().localizedDescription();
    return {};
}

// Wraps the specific part in the fixed opening and the advice. Messages about a single named
// resource have another opening and are spelled out in their cases.
QString unavailable(const QString& message)
{
    return QStringLiteral("Kokoro bundled resources could not be loaded: ") + message + advice;
}

} // namespace

TEST(TindrelBundledAssets, ACompletePayloadYieldsItsVoiceTokens)
{
    PayloadFixture f;
    // The folder x is never created, so the path must be tidied as text: "/./x/.." falls away and
    // the result equals the plain payload path.
    auto payload = TindrelBundledAssetResolver::payloadURL(f.root() + QStringLiteral("/./x/.."));
    ASSERT_TRUE(payload.ok()) << payload.error().localizedDescription().toStdString();
    EXPECT_EQ(*payload, f.payload());
    auto tokens = TindrelBundledAssetResolver::validatedVoiceTokens(*payload);
    ASSERT_TRUE(tokens.ok()) << tokens.error().localizedDescription().toStdString();
    // The token is the file name without "voices/" and the final ".bin", so "voices/a.b.bin" gives
    // "a.b". The key is the voice identifier, which need not equal the token, as "dots" shows.
    EXPECT_EQ(*tokens, (QMap<QString, QString>{{QStringLiteral("af_sarah"), QStringLiteral("af_sarah")},
                                               {QStringLiteral("dots"), QStringLiteral("a.b")}}));
    // A failure would turn into an empty string here and so differ from the payload path.
    EXPECT_EQ(TindrelRuntimeResources::validatedDirectoryURL(*payload).valueOr({}), f.payload());
}

TEST(TindrelBundledAssets, RefusalsCarryTheFirstFailureInCheckOrder)
{
    const QString invalidEmbedding =
        unavailable(QStringLiteral("voice-catalog.json contains an invalid or missing embedding"));
    const QString incompatible =
        unavailable(QStringLiteral("voice-catalog.json is incompatible with Vell v0.11.2"));
    // The catalogue's parse error follows this text. Its wording is not fixed here, so the cases
    // that use it compare only the start and the end.
    const QString malformedPrefix = QStringLiteral(
        "Kokoro bundled resources could not be loaded: voice-catalog.json is missing or malformed: ");
    struct Case {
        const char* name;
        std::function<void(PayloadFixture&)> damage;
        // A function rather than a string, because some messages contain the payload path, which
        // exists only once the case's fixture has been made.
        std::function<QString(const PayloadFixture&)> expected;
        bool prefixOnly = false;
    };
    const auto text = [](QString s) { return [s](const PayloadFixture&) { return s; }; };
    // Makes a damage step that leaves one catalogue entry with the given path. The real voice
    // files stay in place, so "/voices/af_sarah.bin" and "voices//af_sarah.bin" would still reach
    // a file once joined to the payload; they must be refused for how they are written.
    const auto voice = [](const char* path) {
        return [path](PayloadFixture& f) {
            f.catalog(QByteArray(R"([{"voiceID":"v","assetRelativePath":")") + path + R"("}])");
        };
    };
    // Some cases break two rules at once to pin the order. The catalogues with a wrong version
    // also list no voices, yet the expected message is the one about compatibility, so versions
    // are judged before the list.
    const Case cases[] = {
        {"payload folder is a link", [](PayloadFixture& f) { f.replaceWithLink(QString()); },
         text(unavailable(
             QStringLiteral("the signed app is missing TindrelNativeAssets/model.tindrel-vell")))},
        {"payload is a file",
         [](PayloadFixture& f) {
             // The folder has to go first, since a file cannot be opened for writing where a
             // folder stands.
             QDir(f.payload()).removeRecursively();
             write(f.payload(), "x");
         },
         text(unavailable(
             QStringLiteral("the signed app is missing TindrelNativeAssets/model.tindrel-vell")))},
        {"voices is a file",
         [](PayloadFixture& f) {
             // This also removes the voice files, but the message must name the folder, so the
             // folder is checked before the catalogue's entries.
             QDir(f.at(QStringLiteral("voices"))).removeRecursively();
             write(f.at(QStringLiteral("voices")), "x");
         },
         text(unavailable(QStringLiteral("required directory voices is missing or unsafe")))},
        {"frontend model.mil is a link",
         [](PayloadFixture& f) { f.replaceWithLink(QStringLiteral("kokoro_frontend.mlmodelc/model.mil")); },
         text(unavailable(
             QStringLiteral("required file kokoro_frontend.mlmodelc/model.mil is missing or unsafe")))},
        {"catalogue missing",
         [](PayloadFixture& f) { QFile::remove(f.at(QStringLiteral("voice-catalog.json"))); },
         text(unavailable(QStringLiteral("required file voice-catalog.json is missing or unsafe")))},
        {"catalogue not JSON",
         [](PayloadFixture& f) { write(f.at(QStringLiteral("voice-catalog.json")), "{"); },
         text(malformedPrefix), true},
        {"schema version as a string",
         [](PayloadFixture& f) { f.catalog("[]", R"("schemaVersion":"1","runtimeVersion":"0.11.2")"); },
         text(malformedPrefix), true},
        {"schema version 2",
         [](PayloadFixture& f) { f.catalog("[]", R"("schemaVersion":2,"runtimeVersion":"0.11.2")"); },
         text(incompatible)},
        {"other runtime version",
         [](PayloadFixture& f) { f.catalog("[]", R"("schemaVersion":1,"runtimeVersion":"0.11.3")"); },
         text(incompatible)},
        {"no voices", [](PayloadFixture& f) { f.catalog("[]"); },
         text(unavailable(QStringLiteral("voice-catalog.json contains no voices")))},
        {"voice in a subfolder", voice("voices/sub/af_sarah.bin"), text(invalidEmbedding)},
        {"leading slash", voice("/voices/af_sarah.bin"), text(invalidEmbedding)},
        {"doubled slash", voice("voices//af_sarah.bin"), text(invalidEmbedding)},
        {"bare file name", voice("af_sarah.bin"), text(invalidEmbedding)},
        {"capital V", voice("Voices/af_sarah.bin"), text(invalidEmbedding)},
        {"other extension", voice("voices/af_sarah.json"), text(invalidEmbedding)},
        {"empty token", voice("voices/.bin"), text(invalidEmbedding)},
        {"file missing", voice("voices/missing.bin"), text(invalidEmbedding)},
        {"voice file is a link",
         [](PayloadFixture& f) { f.replaceWithLink(QStringLiteral("voices/af_sarah.bin")); },
         text(invalidEmbedding)},
        {"duplicate voice identifier",
         [](PayloadFixture& f) {
             // Both paths name existing files and differ from each other, so only the repeated
             // identifier can cause the refusal.
             f.catalog(R"([{"voiceID":"v","assetRelativePath":"voices/af_sarah.bin"},
                           {"voiceID":"v","assetRelativePath":"voices/a.b.bin"}])");
         },
         text(invalidEmbedding)},
        {"empty voice identifier",
         [](PayloadFixture& f) {
             // The path is a good one, which leaves the empty identifier as the cause.
             f.catalog(R"([{"voiceID":"","assetRelativePath":"voices/af_sarah.bin"}])");
         },
         text(invalidEmbedding)},
        {"lexicon missing", [](PayloadFixture& f) { QFile::remove(f.at(QStringLiteral("gb_silver.json"))); },
         [](const PayloadFixture& f) {
             // The voice checks have passed by now, and the runtime resources report in another
             // form that names the file and the payload folder.
             return QStringLiteral("Kokoro bundled resource gb_silver.json is missing from ") + f.payload() +
                    advice;
         }},
        {"fallback weights missing",
         [](PayloadFixture& f) { QFile::remove(f.at(QStringLiteral("reranker.safetensors"))); },
         [](const PayloadFixture& f) {
             return QStringLiteral("Kokoro bundled resource reranker.safetensors is missing from ") +
                    f.payload() + advice;
         }},
        {"empty lexicon", [](PayloadFixture& f) { write(f.at(QStringLiteral("us_gold.json")), "{}"); },
         [](const PayloadFixture& f) {
             // "{}" is valid JSON, but a lexicon without entries counts as malformed.
             return QStringLiteral("Kokoro bundled resource us_gold.json is malformed in ") + f.payload() +
                    advice;
         }},
        // The lexicons' grammar is checked without building the document: each way a file can fail it.
        {"empty lexicon between blank space",
         [](PayloadFixture& f) { write(f.at(QStringLiteral("gb_gold.json")), " \n{ \t\r\n}\n"); },
         [](const PayloadFixture& f) {
             // Blank space inside or around the braces must not make an empty lexicon look filled.
             return QStringLiteral("Kokoro bundled resource gb_gold.json is malformed in ") + f.payload() +
                    advice;
         }},
        {"lexicon as an array",
         [](PayloadFixture& f) { write(f.at(QStringLiteral("us_silver.json")), "[{}]"); },
         [](const PayloadFixture& f) {
             // The outermost value must be an object; one nested in an array does not count.
             return QStringLiteral("Kokoro bundled resource us_silver.json is malformed in ") + f.payload() +
                    advice;
         }},
        {"cut-off lexicon",
         [](PayloadFixture& f) { write(f.at(QStringLiteral("us_gold.json")), R"({"a":["x"],"b":)"); },
         [](const PayloadFixture& f) {
             // The first entry is complete and the text ends where the second value should start,
             // so a check that stopped after one entry would miss it.
             return QStringLiteral("Kokoro bundled resource us_gold.json is malformed in ") + f.payload() +
                    advice;
         }},
        {"lexicon followed by more",
         [](PayloadFixture& f) { write(f.at(QStringLiteral("gb_silver.json")), R"({"a":"x"} {"b":"y"})"); },
         [](const PayloadFixture& f) {
             // Each object is valid alone, so the check has to look past the first closing brace
             // and find nothing but blank space.
             return QStringLiteral("Kokoro bundled resource gb_silver.json is malformed in ") + f.payload() +
                    advice;
         }},
        {"lexicon in blank space is accepted",
         [](PayloadFixture& f) { write(f.at(QStringLiteral("us_gold.json")), "\n  {\"a\": \"x\"}  \n"); },
         text(QString())},
        {"vocabulary with an empty vocab member",
         [](PayloadFixture& f) { write(f.at(QStringLiteral("vocab_index.json")), R"({"vocab":{}})"); },
         [](const PayloadFixture& f) {
             // The outer object has a member, so it is the nested vocab that must not be empty.
             return QStringLiteral("Kokoro bundled resource vocab_index.json is malformed in ") +
                    f.payload() + advice;
         }},
        {"vocabulary as an array",
         [](PayloadFixture& f) { write(f.at(QStringLiteral("vocab_index.json")), "[1]"); },
         [](const PayloadFixture& f) {
             // The array is not empty, so its shape is what is refused. The case after this one
             // shows that an object without a vocab member will do.
             return QStringLiteral("Kokoro bundled resource vocab_index.json is malformed in ") +
                    f.payload() + advice;
         }},
        {"flat vocabulary is accepted",
         [](PayloadFixture& f) { write(f.at(QStringLiteral("vocab_index.json")), R"({"a":1})"); },
         text(QString())},
    };
    for (const Case& c : cases) {
        // A new payload for each case keeps one case's damage from reaching the next.
        PayloadFixture f;
        c.damage(f);
        const QString actual = firstFailure(f);
        const QString expected = c.expected(f);
        // The length test requires some detail between the opening and the advice; without it, a
        // message made of just those two parts would pass.
        if (c.prefixOnly)
            EXPECT_TRUE(actual.startsWith(expected) && actual.endsWith(advice) &&
                        actual.size() > expected.size() + advice.size())
                << c.name << ": " << actual.toStdString();
        else
            EXPECT_EQ(actual, expected) << c.name;
    }
}

TEST(TindrelBundledAssets, ResourceRootSitsBesideTheExecutableUnlessOverridden)
{
    // With no override the root is share/vevozozu beside the executable's folder: "/usr/lib/x/bin"
    // goes up one level to "/usr/lib/x".
    EXPECT_EQ(TindrelBundledAssetResolver::serviceResourceRoot(QString(), QStringLiteral("/usr/lib/x/bin")),
              QStringLiteral("/usr/lib/x/share/vevozozu"));
    // From libexec/vevozozu the way up is two levels, to "/opt/x"; going up one would give a share
    // folder inside libexec.
    EXPECT_EQ(TindrelBundledAssetResolver::serviceResourceRoot(QString(),
                                                               QStringLiteral("/opt/x/libexec/vevozozu")),
              QStringLiteral("/opt/x/share/vevozozu"));
    // An override wins over the executable's folder, is used without adding share/vevozozu, and
    // loses its trailing slash.
    EXPECT_EQ(TindrelBundledAssetResolver::serviceResourceRoot(QStringLiteral("/tmp/r/"),
                                                               QStringLiteral("/usr/bin")),
              QStringLiteral("/tmp/r"));
}

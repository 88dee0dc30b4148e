// The asset package records: their rules as tables of accepted and refused texts, the messages, the
// manifest and catalogue checks in their order, and the canonical digest pinned by a fixture whose
// bytes and SHA-256 were computed by an independent JSON writer.

#include "Vevozozu/engine-assets/AssetPackageCoding.h"
#include "platform/core/tests/TreePaths.h"

#include <QFile>
#include <gtest/gtest.h>

#include <limits>

namespace vz {
namespace {

using Kind = AssetPackageValidationError::Kind;
using Json = nlohmann::json;

// Two well-formed digests of 64 characters; the second, 16 characters repeated four times, has
// both digits and letters, so changing its case matters.
const QString digestA = QString(64, u'a');
const QString digestB = QStringLiteral("0123456789abcdef").repeated(4);

// For valid input only, since it takes the value unchecked; refusals are tested on make itself.
AssetPackageFileDescriptor file(const char* path, qint64 bytes, const QString& sha = digestA)
{
    return AssetPackageFileDescriptor::make(QString::fromUtf8(path), bytes, sha).value();
}

// The total is passed apart from the files so that a test can declare a wrong one. Identifier,
// version and source are fixed, so two results differ only by the arguments given. It returns the
// result unopened, because several tests want the error.
AssetPackageResult<AssetPackageManifest> manifest(QList<AssetPackageFileDescriptor> files, qint64 total,
                                                  int schema = 1,
                                                  AssetPackageCompatibility compatibility = {},
                                                  AssetPackageKind kind = AssetPackageKind::model)
{
    return AssetPackageManifest::make(
        schema, AssetPackageID::make("model.test").value(), kind, AssetPackageVersion::make("1.0.0").value(),
        AssetPackageSource::make("rev").value(), std::move(compatibility), total, std::move(files));
}

TEST(AssetPackageRecords, PackageIDsVersionsPathsAndDigestsFollowTheirRules)
{
    struct Row {
        const char* text;
        bool valid;
    };
    // Both ends must be a letter or digit. Inside, separators may stand side by side, as in a--b
    // and a.-b, but two dots in a row are refused. The é row shows that being a lowercase letter
    // is not enough.
    for (const Row& row : std::initializer_list<Row>{{"a", true},
                                                     {"0", true},
                                                     {"a--b", true},
                                                     {"a.-b", true},
                                                     {"model.pocket-tts-mlx", true},
                                                     {"", false},
                                                     {"A", false},
                                                     {"a_b", false},
                                                     {"-a", false},
                                                     {".a", false},
                                                     {"a.", false},
                                                     {"a-", false},
                                                     {"a..b", false},
                                                     {"é", false}}) {
        EXPECT_EQ(AssetPackageID::isValid(QString::fromUtf8(row.text)), row.valid) << row.text;
        // make must refuse what isValid refuses, and its error must carry the offending text
        // unchanged.
        if (!row.valid) {
            EXPECT_EQ(
                AssetPackageID::make(QString::fromUtf8(row.text)).error(),
                AssetPackageValidationError::withText(Kind::invalidPackageID, QString::fromUtf8(row.text)));
        }
    }
    // Exactly three groups of digits. Leading zeros pass, and so do Arabic-Indic digits, so a
    // change to an ASCII-only digit test would show here; suffixes such as -beta do not pass.
    for (const Row& row : std::initializer_list<Row>{{"1.0.0", true},
                                                     {"0.11.2", true},
                                                     {"01.2.30", true},
                                                     {"١.٢.٣", true},
                                                     {"1.0", false},
                                                     {"1.0.0.0", false},
                                                     {"1..0", false},
                                                     {".1.0", false},
                                                     {"1.0.a", false},
                                                     {"1.0.0-beta", false},
                                                     {"", false}})
        EXPECT_EQ(AssetPackageVersion::isValid(QString::fromUtf8(row.text)), row.valid) << row.text;
    // The rule works on whole components: ..a/b passes because its first component merely starts
    // with dots, while a component that is exactly one or two dots is refused. a//b and a/ fail
    // for an empty component, and a backslash fails wherever it stands, since Windows treats it as
    // a separator.
    for (const Row& row : std::initializer_list<Row>{{"config.json", true},
                                                     {"a/b/c.bin", true},
                                                     {"..a/b", true},
                                                     {".hidden", true},
                                                     {"a.b", true},
                                                     {"", false},
                                                     {"/abs", false},
                                                     {"/a", false},
                                                     {"a\\b", false},
                                                     {"\\", false},
                                                     {"a//b", false},
                                                     {"a/", false},
                                                     {"./a", false},
                                                     {"a/./b", false},
                                                     {"a/../b", false},
                                                     {"..", false},
                                                     {".", false}})
        EXPECT_EQ(AssetPackageFileDescriptor::isSafeRelativePath(QString::fromUtf8(row.text)), row.valid)
            << row.text;
    EXPECT_TRUE(AssetPackageFileDescriptor::isValidSHA256(digestB));
    // In turn: uppercase letters, one character too few, one too many, and the right length with a
    // letter outside the hexadecimal range.
    for (const QString& bad : {digestB.toUpper(), digestA.left(63), digestA + u'a', QString(64, u'g')})
        EXPECT_FALSE(AssetPackageFileDescriptor::isValidSHA256(bad)) << bad.toStdString();
}

TEST(AssetPackageRecords, ADescriptorExaminesItsPathFirstThenItsSizeThenItsDigest)
{
    // Path and digest are both wrong here, so the kind shows which is examined first. The next
    // cases repair one field at a time.
    EXPECT_EQ(AssetPackageFileDescriptor::make("../x", 1, "bad").error().kind, Kind::invalidRelativePath);
    // A negative size has no error kind of its own: it is reported as a byte count mismatch
    // against a total of 0, which explains the wording expected below.
    const auto negative = AssetPackageFileDescriptor::make("a", -5, "bad").error();
    EXPECT_EQ(negative, AssetPackageValidationError::byteCountMismatch(-5, 0));
    EXPECT_EQ(negative.description(), "Asset package declares -5 installed bytes but its files total 0.");
    EXPECT_EQ(AssetPackageFileDescriptor::make("a", 1, digestA.toUpper()).error().kind, Kind::invalidSHA256);
}

TEST(AssetPackageRecords, EveryValidationErrorSaysWhatWasWrong)
{
    struct Row {
        AssetPackageValidationError error;
        const char* message;
    };
    // Kinds that concern a text are built from it directly, those that concern numbers through
    // their factory functions, and the last two carry no detail at all. The messages are compared
    // in full, so any rewording must be made here too.
    for (const Row& row : std::initializer_list<Row>{
             {{Kind::invalidPackageID, "A"}, "`A` is not a safe asset package ID."},
             {{Kind::invalidVersion, "1.0"}, "`1.0` is not a semantic asset package version."},
             {{Kind::invalidRelativePath, "/a"}, "`/a` is not a safe asset package-relative file path."},
             {{Kind::invalidSHA256, "AB"}, "`AB` is not a lowercase SHA-256 digest."},
             {AssetPackageValidationError::schemaVersion(2),
              "Asset package schema version 2 is not supported."},
             {{Kind::duplicateFilePath, "a/b"}, "Asset package manifest repeats `a/b`."},
             {{Kind::duplicatePackageID, "x"}, "Asset package catalog repeats `x`."},
             {AssetPackageValidationError::byteCountMismatch(3, 4),
              "Asset package declares 3 installed bytes but its files total 4."},
             {{Kind::emptySourceRevision}, "Asset package source revision must not be empty."},
             {{Kind::byteCountOverflow},
              "Asset package file sizes exceed the supported installed-byte total."}})
        EXPECT_EQ(row.error.description(), QString::fromUtf8(row.message));
}

TEST(AssetPackageRecords, SourcesAndCompatibilityAreTrimmed)
{
    // Only white space is left, so trimming makes the revision empty and it is refused.
    EXPECT_EQ(AssetPackageSource::make("  \n").error().kind, Kind::emptySourceRevision);
    // Trimming covers Unicode white space as well: an em space in front, and a tab and a next-line
    // character behind.
    EXPECT_EQ(AssetPackageSource::make(QStringLiteral("\u2003 abc\t\u0085")).value().revision(), "abc");
    // A blank engine identifier becomes an absent one, not an empty text, and the encoded object
    // then has no key for it.
    const auto blank = AssetPackageCompatibility::make(QStringLiteral("   "), std::nullopt);
    EXPECT_FALSE(blank.engineID);
    EXPECT_EQ(encode(blank), Json::object());
}

TEST(AssetPackageRecords, AManifestChecksSchemaThenDuplicatesThenTotalsAndSortsItsFiles)
{
    // This input breaks three rules at once: the schema is 2, a path is repeated, and 99 is
    // declared for files that total 2. Only the schema may be reported; the next line mends it and
    // must then get the duplicate.
    EXPECT_EQ(manifest({file("a", 1), file("a", 1)}, 99, 2).error(),
              AssetPackageValidationError::schemaVersion(2));
    EXPECT_EQ(manifest({file("a", 1), file("a", 1)}, 99).error().kind, Kind::duplicateFilePath);
    const qint64 max = std::numeric_limits<qint64>::max();
    // The sum of the largest qint64 and 1 cannot be represented. The declared 0 is wrong as well,
    // so this also shows that overflow is reported ahead of a mismatch.
    EXPECT_EQ(manifest({file("a", max), file("b", 1)}, 0).error().kind, Kind::byteCountOverflow);
    EXPECT_EQ(manifest({file("a", 1)}, 2).error(), AssetPackageValidationError::byteCountMismatch(2, 1));
    // A package without files is valid as long as it declares 0 bytes.
    EXPECT_TRUE(manifest({}, 0));

    // The same two files in opposite orders must give equal manifests and equal digests; otherwise
    // the order in which a producer lists files would change a package's identity.
    const auto forward = manifest({file("b/x", 2), file("a", 1)}, 3).value();
    const auto backward = manifest({file("a", 1), file("b/x", 2)}, 3).value();
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(forward.files().front().relativePath(), "a");
    EXPECT_EQ(forward.canonicalSHA256(), backward.canonicalSHA256());
}

TEST(AssetPackageRecords, AnyChangedFieldChangesTheDigest)
{
    const auto base = manifest({file("a", 1)}, 1).value();
    // Each entry departs from the base in one field, except the last, where the total has to
    // follow the file's size for the manifest to be accepted at all.
    const QList<AssetPackageManifest> changed{
        manifest({file("a", 1)}, 1, 1, {}, AssetPackageKind::engineResource).value(),
        manifest({file("a", 1)}, 1, 1, AssetPackageCompatibility::make(QStringLiteral("e"), std::nullopt))
            .value(),
        manifest({file("a", 1)}, 1, 1,
                 AssetPackageCompatibility::make(std::nullopt, AssetPackageVersion::make("1.0.0").value()))
            .value(),
        manifest({file("a", 1, digestB)}, 1).value(),
        manifest({file("b", 1)}, 1).value(),
        manifest({file("a", 2)}, 2).value(),
    };
    // Compares with the base only; the changed manifests are not compared with one another.
    for (const auto& other : changed)
        EXPECT_NE(other.canonicalSHA256(), base.canonicalSHA256());
}

TEST(AssetPackageRecords, TheCanonicalFormAndDigestOfAKnownManifest)
{
    QFile fixture(vz::test::treePath(ENGINE_ASSETS_FIXTURES "/manifest-known-digest.json"));
    // An assertion, not an expectation, because everything below needs the fixture's contents.
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const auto decoded = decodeAssetPackageManifest(Json::parse(fixture.readAll().toStdString()));
    ASSERT_TRUE(decoded) << decoded.error().description().toStdString();
    // Pins the canonical form byte for byte: keys in alphabetical order, no white space between
    // tokens, slashes escaped, and é written as its two UTF-8 bytes. Those bytes stand in an
    // ordinary literal because a raw one would keep the escape sequences as text. The sizes 5 and
    // 10 add up to the declared 15.
    EXPECT_EQ(
        canonicalManifestJSON(*decoded),
        QByteArray(R"({"compatibility":{"engineID":"pocket_tts_mlx","minimumRuntimeVersion":"0.2.0"},)"
                   R"("expectedInstalledBytes":15,"files":[{"expectedBytes":5,"relativePath":"config.json",)"
                   R"("sha256":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},)"
                   R"({"expectedBytes":10,"relativePath":"weights\/model.safetensors",)"
                   R"("sha256":"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"}],)"
                   R"("kind":"model","packageID":"model.pocket-tts-mlx","schemaVersion":1,)"
                   R"("source":{"revision":"r)"
                   "\xc3\xa9"
                   R"(v\/2024 \"q\""},"version":"1.0.0"})"));
    // Checked apart from the text above: if only this fails, the form is intact and the hashing
    // has changed.
    EXPECT_EQ(decoded->canonicalSHA256(), "7a1657320f8dc54ca52350080f47bda6af9324791dac1a8463b32fc0d76aee4f");

    // Without compatibility, no files: also known.
    const auto empty =
        AssetPackageManifest::make(1, decoded->packageID(), AssetPackageKind::model, decoded->version(),
                                   AssetPackageSource::make("abc").value(), {}, 0, {})
            .value();
    // Pins how an empty compatibility and an empty file list enter the digest, which the fixture
    // does not cover.
    EXPECT_EQ(empty.canonicalSHA256(), "3cc3dc783821c9a86147bb2e9d44d169a1756b5d5e3fb19b48040ca4f9ad0ae5");
}

TEST(AssetPackageRecords, DecodingReportsTheFirstBrokenFieldAndRoundTrips)
{
    // Files are sorted when the manifest is made, so files[0] in the rows below is a with 1 byte,
    // although b is passed first.
    Json good = encode(manifest({file("b", 2), file("a", 1)}, 3).value());
    struct Row {
        const char* name;
        std::function<void(Json&)> change;
        // A shape error is a missing key, a wrong JSON type or an unknown kind name; it carries no
        // validation error, in contrast to a well-typed value that breaks a rule.
        std::optional<Kind> kind; // none: a shape error
    };
    // The first row breaks two fields, and the identifier must be the one reported. The largest
    // unsigned 64-bit size does not fit a signed one and counts as a shape error, whereas a schema
    // version of 2 to the power 40, too wide for 32 bits, must still be reported as an unsupported
    // version.
    const std::vector<Row> rows{
        {"bad id and version",
         [](Json& j) {
             j["packageID"] = "A";
             j["version"] = "1";
         },
         Kind::invalidPackageID},
        {"bad version", [](Json& j) { j["version"] = "1"; }, Kind::invalidVersion},
        {"unknown kind", [](Json& j) { j["kind"] = "plugin"; }, std::nullopt},
        {"missing files", [](Json& j) { j.erase("files"); }, std::nullopt},
        {"string size", [](Json& j) { j["files"][0]["expectedBytes"] = "1"; }, std::nullopt},
        {"too large size", [](Json& j) { j["files"][0]["expectedBytes"] = 18446744073709551615ull; },
         std::nullopt},
        {"traversal", [](Json& j) { j["files"][0]["relativePath"] = "../../etc/passwd"; },
         Kind::invalidRelativePath},
        {"blank revision", [](Json& j) { j["source"]["revision"] = " "; }, Kind::emptySourceRevision},
        {"bad minimum", [](Json& j) { j["compatibility"]["minimumRuntimeVersion"] = "x"; },
         Kind::invalidVersion},
        {"schema 2", [](Json& j) { j["schemaVersion"] = 2; }, Kind::invalidSchemaVersion},
        {"schema huge", [](Json& j) { j["schemaVersion"] = 1ll << 40; }, Kind::invalidSchemaVersion},
        {"not an object", [](Json& j) { j = Json::array(); }, std::nullopt},
    };
    for (const Row& row : rows) {
        // A fresh copy for each row keeps one row's damage out of the next.
        Json changed = good;
        row.change(changed);
        const auto decoded = decodeAssetPackageManifest(changed);
        // Stops the test here, since the error read next exists only when decoding failed.
        ASSERT_FALSE(decoded) << row.name;
        // Turns the optional validation error into an optional kind, so that a shape error
        // compares equal to a row without one.
        EXPECT_EQ(decoded.error().validation ? std::optional(decoded.error().validation->kind) : std::nullopt,
                  row.kind)
            << row.name;
        EXPECT_FALSE(decoded.error().description().isEmpty()) << row.name;
    }
    // Without "compatibility" equals with an empty one; both are written.
    Json without = good;
    without.erase("compatibility");
    EXPECT_EQ(decodeAssetPackageManifest(without).value(), decodeAssetPackageManifest(good).value());
    EXPECT_EQ(encode(decodeAssetPackageManifest(without).value())["compatibility"], Json::object());

    // Both packages are valid by themselves; only the repeated identifier makes the catalogue
    // fail.
    const Json catalog{{"schemaVersion", 1}, {"packages", Json::array({good, good})}};
    EXPECT_EQ(decodeAssetPackageCatalog(catalog).error().description(),
              "Asset package catalog repeats `model.test`.");
    Json other = good;
    other["packageID"] = "a.first";
    // The inner braces give a JSON array, since nlohmann builds an object only from pairs that
    // start with a string. The package listed second must come out first, as a.first sorts before
    // model.test.
    const auto sorted =
        decodeAssetPackageCatalog(Json{{"schemaVersion", 1}, {"packages", {good, other}}}).value();
    EXPECT_EQ(sorted.packages().front().packageID().rawValue(), "a.first");
    EXPECT_EQ(decodeAssetPackageCatalog(encode(sorted)).value(), sorted);

    // The identifier is random, so the round trip does not depend on one chosen value. The time is
    // in UTC and has whole seconds, so equality does not hang on how fractions or zones are
    // written.
    AssetPackageReceipt receipt{1,
                                AssetPackageID::make("model.test").value(),
                                AssetPackageVersion::make("1.0.0").value(),
                                digestA,
                                QUuid::createUuid(),
                                QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC),
                                {file("a", 1)},
                                1};
    EXPECT_EQ(decodeAssetPackageReceipt(encode(receipt)).value(), receipt);
    AssetPackageActiveVersion active{receipt.packageID, receipt.storageVersionID, digestA};
    Json lower = encode(active);
    // The identifier's text is turned to lowercase before decoding and must still give the same
    // record, so the reader may not insist on the case in which encode writes it.
    lower["storageVersionID"] = uuidRecordText(active.storageVersionID).toLower().toStdString();
    EXPECT_EQ(decodeAssetPackageActiveVersion(lower).value(), active);
}

} // namespace
} // namespace vz

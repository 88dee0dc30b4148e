// Writes the service's default payload: the two test models, deterministic voice packs, the voice
// catalogue and vocabulary, the English lexicons (copied with their prebuilt tables when built, else small
// placeholders, with the homograph models when built) and the neural fallback files (copied when a folder
// with them is given, else placeholders).
//
//   generate-default-payload <payload folder> <resource folder> [<lexicon folder>] [<neural fallback folder>]
//
// Files are rewritten only when their content changes, so rebuilding touches nothing.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QtEndian>

#include <cmath>
#include <cstdio>

namespace {

bool writeIfChanged(const QString& path, const QByteArray& data)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == data)
        return true;
    existing.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
        std::fprintf(stderr, "generate-default-payload: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// 511 entries of 256 floats: the generic vector (key 0) and one per phoneme-token count 1…510,
// a smooth function of the voice name and the position so that voices differ and stay stable.
QByteArray voicePack(const QString& name)
{
    constexpr int entries = 511, dimension = 256;
    quint32 seed = 2166136261u;
    for (QChar c : name)
        seed = (seed ^ c.unicode()) * 16777619u;
    QByteArray out;
    out.reserve(4 + entries * (2 + 4 * dimension));
    auto u16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    u16(entries);
    u16(dimension);
    for (int key = 0; key < entries; ++key) {
        u16(quint16(key));
        for (int i = 0; i < dimension; ++i) {
            const double phase = double(seed % 1000) / 1000.0 * 6.283185307179586;
            const float value =
                float(0.3 * std::sin(phase + 0.37 * i + 0.011 * key) + 0.05 * std::cos(0.13 * i));
            char b[4];
            qToLittleEndian(std::bit_cast<quint32>(value), b);
            out.append(b, 4);
        }
    }
    return out;
}

QByteArray placeholderLexicon(bool british)
{
    QJsonObject o;
    o["hello"] = british ? "həlˈəʊ" : "həlˈO";
    o["world"] = british ? "wˈɜːld" : "wˈɜɹld";
    o["the"] = "ðə";
    o["a"] = "ɐ";
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A valid, empty safetensors file (header length, then "{}"), so nothing mistakes it for weights.
QByteArray emptySafetensors()
{
    QByteArray out(8, '\0');
    qToLittleEndian<quint64>(2, out.data());
    return out + "{}";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(
            stderr,
            "usage: generate-default-payload <payload> <resources> [<lexicons>] [<neural fallback>]\n");
        return 2;
    }
    const QDir payload(args[1]);
    const QDir resources(args[2]);
    const QString lexicons = args.size() > 3 ? args[3] : QString();
    const QString neural = args.size() > 4 ? args[4] : QString();
    bool ok = true;

    ok &= writeIfChanged(
        payload.filePath("kokoro_frontend.mlmodelc/model.mil"),
        "vevozozu-test-model frontend\n# Deterministic stand-in for the Kokoro frontend network.\n");
    ok &= writeIfChanged(payload.filePath("kokoro_backend.mlmodelc/model.mil"),
                         "vevozozu-test-model backend\n# Deterministic stand-in for the Kokoro vocoder.\n");

    const QByteArray catalogue = readFile(resources.filePath("voice-catalog.json"));
    const QByteArray vocabulary = readFile(resources.filePath("vocab_index.json"));
    if (catalogue.isEmpty() || vocabulary.isEmpty()) {
        std::fprintf(stderr,
                     "generate-default-payload: voice-catalog.json or vocab_index.json missing in %s\n",
                     qPrintable(resources.path()));
        return 1;
    }
    ok &= writeIfChanged(payload.filePath("voice-catalog.json"), catalogue);
    ok &= writeIfChanged(payload.filePath("vocab_index.json"), vocabulary);
    for (const QJsonValue& v : QJsonDocument::fromJson(catalogue).object().value("voices").toArray()) {
        const QString path = v.toObject().value("assetRelativePath").toString();
        ok &= writeIfChanged(payload.filePath(path), voicePack(QFileInfo(path).completeBaseName()));
    }

    for (const char* name : {"us_gold.json", "us_silver.json", "gb_gold.json", "gb_silver.json"}) {
        QByteArray built = lexicons.isEmpty() ? QByteArray() : readFile(QDir(lexicons).filePath(name));
        // The prebuilt table goes with the built file it was made from, and with nothing else.
        const QString table =
            QString::fromLatin1(name).replace(QLatin1String(".json"), QLatin1String(".lexicon"));
        const QByteArray prebuilt = built.isEmpty() ? QByteArray() : readFile(QDir(lexicons).filePath(table));
        if (built.isEmpty())
            built = placeholderLexicon(QByteArray(name).startsWith("gb"));
        ok &= writeIfChanged(payload.filePath(name), built);
        if (prebuilt.isEmpty())
            QFile::remove(payload.filePath(table));
        else
            ok &= writeIfChanged(payload.filePath(table), prebuilt);
    }

    // The trained homograph models and name weights go with the built lexicon; without them the
    // tagger alone reads homographs, and no word is tagged as a name.
    for (const char* trained : {"homographs.model", "english.names"}) {
        const QByteArray bytes =
            lexicons.isEmpty() ? QByteArray() : readFile(QDir(lexicons).filePath(trained));
        if (bytes.isEmpty())
            QFile::remove(payload.filePath(trained));
        else
            ok &= writeIfChanged(payload.filePath(trained), bytes);
    }

    const std::pair<const char*, QByteArray> fallback[] = {
        {"drovine.safetensors", emptySafetensors()},
        {"drovine_config.json", "{\"placeholder\": true}\n"},
        {"phoneme_trigram.tsv", "# placeholder: no trigram model supplied\n"},
        {"reranker.safetensors", emptySafetensors()},
        {"tech_overrides.tsv", "# placeholder: no overrides supplied\n"},
    };
    for (const auto& [name, placeholder] : fallback) {
        QByteArray supplied = neural.isEmpty() ? QByteArray() : readFile(QDir(neural).filePath(name));
        ok &= writeIfChanged(payload.filePath(name), supplied.isEmpty() ? placeholder : supplied);
    }
    return ok ? 0 : 1;
}

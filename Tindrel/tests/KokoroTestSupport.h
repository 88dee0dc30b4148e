/*
 * Builds on disk what KokoroEngine::create reads and supplies a phonemizer whose output a test
 * controls. ModelFixture fills a temporary directory using the file, vocabulary and voice helpers,
 * and readyEngine turns that directory into an engine whose load has been waited for.
 */
#pragma once
// A model directory on the test models, a small vocabulary, voices, and a scripted phonemizer.

#include "Tindrel/KokoroEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <map>

namespace vz::tindrel::testing {

// Creates absent parent folders and replaces earlier content, which lets a test spoil and restore
// one file in turn. The file is closed on return, so an engine created next can read it.
inline void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
}

// A ".bin" pack: entries (key, D floats).
inline QByteArray voiceBin(const std::vector<std::pair<quint16, std::vector<float>>>& entries,
                           quint16 dimension)
{
    // Layout, all little-endian: entry count, dimension, then a key and its floats per entry. Two
    // entries of 256 floats take 4 + 2 × (2 + 1024) = 2056 bytes. Short vectors are padded with
    // zeros and long ones cut.
    QByteArray out;
    auto u16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    u16(quint16(entries.size()));
    u16(dimension);
    for (const auto& [key, values] : entries) {
        u16(key);
        for (quint16 i = 0; i < dimension; ++i) {
            char b[4];
            qToLittleEndian(std::bit_cast<quint32>(i < values.size() ? values[i] : 0.0f), b);
            out.append(b, 4);
        }
    }
    return out;
}

// Symbols a..z, the break marks and a few IPA letters.
inline QByteArray smallVocabulary()
{
    // Id 0 is left out because it marks chunk boundaries. The letter g is present only in its IPA
    // form, and a symbol without an entry gets no token.
    return R"({"vocab": {";": 1, ":": 2, ",": 3, ".": 4, "!": 5, "?": 6, "—": 9, "…": 10, " ": 16,
      "a": 43, "b": 44, "c": 45, "d": 46, "e": 47, "f": 48, "h": 50, "i": 51, "j": 52, "k": 53, "l": 54,
      "m": 55, "n": 56, "o": 57, "p": 58, "q": 59, "r": 60, "s": 61, "t": 62, "u": 63, "v": 64, "w": 65,
      "x": 66, "y": 67, "z": 68, "ɡ": 92, "ə": 83, "ˈ": 156}})";
}

struct ModelFixture {
    // Deleted with the fixture, so the fixture has to outlive any engine still reading from it.
    QTemporaryDir root;
    QString models() const { return root.filePath("models"); }

    explicit ModelFixture(const QByteArray& frontendSwitches = {}, const QByteArray& backendSwitches = {})
    {
        writeFile(models() + "/kokoro_frontend.mlmodelc/model.mil", "vevozozu-test-model frontend\n");
        writeFile(models() + "/kokoro_backend.mlmodelc/model.mil", "vevozozu-test-model backend\n");
        if (!frontendSwitches.isEmpty())
            writeFile(models() + "/kokoro_frontend.mlmodelc/test-model.json", frontendSwitches);
        if (!backendSwitches.isEmpty())
            writeFile(models() + "/kokoro_backend.mlmodelc/test-model.json", backendSwitches);
        writeFile(models() + "/vocab_index.json", smallVocabulary());
        writeFile(models() + "/voices/af_sarah.bin",
                  voiceBin({{0, std::vector<float>(256, 0.5f)}, {1, std::vector<float>(256, 0.25f)}}, 256));
    }
};

// Returns the script's phonemes for a text, else the text itself; counts calls.
class ScriptedPhonemizer final : public Phonemizer {
public:
    std::map<QString, QString> script;
    // Arguments in call order, exactly as received, so tests can see how the engine split and
    // trimmed a text.
    std::vector<QString> calls;
    QString phonemize(const QString& text) override
    {
        calls.push_back(text);
        auto it = script.find(text);
        return it == script.end() ? text : it->second;
    }
};

// Returns null only if create fails. An engine whose load failed is returned too, so check isReady
// where that matters.
inline std::shared_ptr<KokoroEngine>
readyEngine(const ModelFixture& fixture,
            std::shared_ptr<Phonemizer> phonemizer = std::make_shared<ScriptedPhonemizer>())
{
    auto engine = KokoroEngine::create(fixture.models(), std::move(phonemizer));
    if (!engine)
        return nullptr;
    (*engine)->waitUntilLoaded(60);
    return *engine;
}

} // namespace vz::tindrel::testing

#include "Tindrel/VoiceStore.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vz::tindrel {

Result<std::shared_ptr<VoiceStore>, KokoroEngineError> VoiceStore::load(const QString& directory)
{
    const QFileInfo info(directory);
    if (!info.exists())
        return fail(KokoroEngineError::of(KokoroError::modelsNotAvailable(directory)));
    QDir dir(directory);
    if (!info.isDir() || !info.isReadable())
        return fail(KokoroEngineError::passedOn(QStringLiteral("The folder ") + info.fileName() +
                                                QStringLiteral(" couldn’t be opened.")));
    auto store = std::make_shared<VoiceStore>();
    const QStringList entries = dir.entryList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& entry : entries) {
        const qsizetype dot = entry.lastIndexOf(u'.');
        if (dot < 0)
            continue;
        const QString extension = entry.mid(dot + 1);
        if (extension != u"bin" && extension != u"json")
            continue;
        // "name.bin" names the voice "name"; ".bin" would name the empty voice, which is refused.
        const QString name = entry.left(dot);
        if (name.isEmpty() || store->m_voicePacks.count(name))
            continue;
        const QString path = dir.filePath(entry);
        auto pack = extension == u"bin" ? VoicePack::loadBinary(path) : VoicePack::loadJSON(path);
        if (pack.ok()) {
            store->m_voicePacks.emplace(name, std::move(pack).value());
            store->m_damagedVoices.erase(name);
        } else if (!store->m_damagedVoices.count(name)) {
            // Its file is there but unusable: asking for the voice says that, not that it is missing.
            store->m_damagedVoices.emplace(name, pack.error());
        }
    }
    store->rebuildNames();
    return store;
}

void VoiceStore::rebuildNames()
{
    m_sortedVoiceNames.clear();
    for (const auto& entry : m_voicePacks)
        m_sortedVoiceNames.append(entry.first);
    // Scalar order of the composed form; UTF-16 order differs only above the BMP.
    std::sort(m_sortedVoiceNames.begin(), m_sortedVoiceNames.end(), [](const QString& a, const QString& b) {
        return a.normalized(QString::NormalizationForm_C).toUcs4() <
               b.normalized(QString::NormalizationForm_C).toUcs4();
    });
}

Result<VoicePack, KokoroEngineError> VoiceStore::voicePack(const QString& name) const
{
    std::optional<VoicePack> pack;
    QString message;
    {
        std::lock_guard lock(m_registrationLock);
        auto it = m_voicePacks.find(name);
        if (it != m_voicePacks.end())
            pack = it->second;
        else if (auto damaged = m_damagedVoices.find(name); damaged != m_damagedVoices.end())
            return fail(damaged->second);
        else
            message = name + QStringLiteral(" — available: ") +
                      m_sortedVoiceNames.mid(0, 5).join(QStringLiteral(", ")) + QStringLiteral("...");
    }
    if (!pack)
        return fail(KokoroEngineError::of(KokoroError::voiceNotFound(message)));
    return std::move(*pack);
}

void VoiceStore::registerVoice(const QString& name, std::vector<float> embedding)
{
    std::lock_guard lock(m_registrationLock);
    m_voicePacks[name] = VoicePack{std::move(embedding), {}, -1};
    m_damagedVoices.erase(name);
    rebuildNames();
}

std::vector<std::pair<QString, std::vector<float>>> VoiceStore::embeddings() const
{
    std::lock_guard lock(m_registrationLock);
    std::vector<std::pair<QString, std::vector<float>>> out;
    for (const QString& name : m_sortedVoiceNames)
        out.emplace_back(name, m_voicePacks.at(name).generic);
    return out;
}

QStringList VoiceStore::sortedVoiceNames() const
{
    std::lock_guard lock(m_registrationLock);
    return m_sortedVoiceNames;
}

} // namespace vz::tindrel

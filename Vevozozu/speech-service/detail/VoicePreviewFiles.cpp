/*
 * Turns an engine and a voice identifier into the paths of a preview clip and its record, and
 * deletes those files again. Each identifier is flattened to one path component and checked before
 * it is joined to the cleaned, absolute root. Removal builds its paths the same way, so an
 * identifier that is refused there deletes nothing.
 */
#include "Vevozozu/speech-service/detail/VoicePreviewFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vz {

namespace {

// Nothing when the identifier can name a file of its own inside its folder, else why not.
std::optional<QString> unsafeIdentifier(const QString& identifier, const QString& component)
{
    if (identifier.isEmpty())
        return QStringLiteral("is empty");
    // Tested on the raw identifier, because in the component a leading "/" has already become "-".
    if (identifier.startsWith(u'/'))
        return QStringLiteral("is an absolute path");
    if (identifier.contains(QChar(0)))
        return QStringLiteral("holds a NUL character");
    // Tested on the component, since that is the text that enters the path; an engine called ".."
    // would otherwise lead out of the root.
    if (component == QStringLiteral(".") || component == QStringLiteral(".."))
        return QStringLiteral("names a folder");
    return std::nullopt;
}

void removeIfThere(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so isSymLink() is needed to remove
    // that too.
    if (info.exists() || info.isSymLink())
        QFile::remove(path);
}

} // namespace

// Different identifiers can share a component: "a:b", "a/b" and "a-b" all give "a-b".
QString voicePreviewPathComponent(QString identifier)
{
    return identifier.replace(u':', u'-').replace(u'/', u'-');
}

Result<VoicePreviewFileURLs, QString> voicePreviewFileURLs(const QString& previewRoot,
                                                           const QString& backendID, const QString& voiceID)
{
    const QString engine = voicePreviewPathComponent(backendID);
    const QString voice = voicePreviewPathComponent(voiceID);
    if (const auto why = unsafeIdentifier(backendID, engine))
        return fail(QStringLiteral("The engine identifier of a voice preview %1.").arg(*why));
    if (const auto why = unsafeIdentifier(voiceID, voice))
        return fail(QStringLiteral("The voice identifier of a voice preview %1.").arg(*why));
    const QString root = QDir::cleanPath(QDir(previewRoot).absolutePath());
    const QString folder = root + u'/' + engine;
    // A link would take the clip somewhere else.
    if (QFileInfo(folder).isSymLink())
        return fail(QStringLiteral("The voice preview folder of the engine is a link."));
    return VoicePreviewFileURLs{folder + u'/' + voice + QStringLiteral(".wav"),
                                folder + u'/' + voice + QStringLiteral(".json")};
}

void removeVoicePreviewClip(const QString& previewRoot, const QString& backendID, const QString& voiceID)
{
    const auto files = voicePreviewFileURLs(previewRoot, backendID, voiceID);
    if (!files)
        return;
    for (const QString& path :
         {files->audioPath, files->metadataPath, files->staleAudioPath(), files->staleMetadataPath()})
        removeIfThere(path);
}

} // namespace vz

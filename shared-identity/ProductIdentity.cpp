/*
 * Joins names from the constant table with a separator and the caller's suffix, and brings file
 * URLs to one spelling so that the same path compares equal.
 */
#include "shared-identity/ProductIdentity.h"

#include <QDir>

namespace vz::ProductIdentity {

QString environmentVariable(QStringView name)
{
    QString variable = environmentVariablePrefix;
    variable += u'_';
    variable += name;
    return variable;
}

QString errorDomain(QStringView suffix)
{
    QString domain = sourceName;
    domain += u'.';
    domain += suffix;
    return domain;
}

QUrl standardizedFileURL(const QUrl& url)
{
    if (!url.isLocalFile())
        return url.adjusted(QUrl::NormalizePathSegments);
    // The cleaning is purely textual: "/a/link/.." becomes "/a" even when link points elsewhere,
    // and the path need not exist.
    return QUrl::fromLocalFile(QDir::cleanPath(url.toLocalFile()));
}

QUrl projectDataRootURL(const QUrl& projectRootURL)
{
    const QUrl root = standardizedFileURL(projectRootURL);
    if (!projectDataProfileDirectoryName)
        return root;
    return standardizedFileURL(
        QUrl::fromLocalFile(root.toLocalFile() + u'/' + QString(*projectDataProfileDirectoryName)));
}

} // namespace vz::ProductIdentity

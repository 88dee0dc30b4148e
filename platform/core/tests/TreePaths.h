#pragma once
// Where the build put a program or a folder that a test uses. The build hands these over relative to its
// build tree (vz_tree_paths), the same text in every clone; they are resolved from the running executable.

#include "platform/core/ProcessFacts.h"

#include <QDir>
#include <QString>

#ifndef VZ_BUILD_TREE_FROM_EXECUTABLE
#error "treePath needs the program's vz_tree_paths definitions"
#endif

namespace vz::test {

inline QString buildTreeRoot()
{
    static const QString root = QDir::cleanPath(ProcessFacts().executableDirectory() +
                                                QStringLiteral("/" VZ_BUILD_TREE_FROM_EXECUTABLE));
    return root;
}

// A trailing "/" is kept, so treePath(DIR "/") + name names a file in DIR.
inline QString treePath(const char* fromBuildTree)
{
    const QString relative = QString::fromUtf8(fromBuildTree);
    QString path = QDir::cleanPath(buildTreeRoot() + QLatin1Char('/') + relative);
    if (relative.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace vz::test

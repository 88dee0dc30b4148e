#include "VevozozuShortcutHelper/detail/ShortcutHelperEnvironment.h"

#include "shared-identity/ProductIdentity.h"

#include <QDir>

namespace vz {

BundleInfo shortcutHelperBundleInfo(const QStringList& arguments)
{
    BundleInfo info{{QStringLiteral("CFBundleShortVersionString"), QStringLiteral(VZ_HELPER_VERSION)},
                    {QStringLiteral("CFBundleVersion"), QStringLiteral(VZ_HELPER_BUILD_NUMBER)}};
    const qsizetype option = arguments.indexOf(QStringLiteral("--main-app"));
    if (option >= 0 && option + 1 < arguments.size())
        info.insert(QString(ProductIdentity::mainAppBundlePathInfoPlistKey), arguments.at(option + 1));
    return info;
}

ShortcutHelperEnvironment::ShortcutHelperEnvironment(const BundleInfo& info)
{
    const QVariant value = info.value(QString(ProductIdentity::mainAppBundlePathInfoPlistKey));
    if (value.metaType() != QMetaType::fromType<QString>() || value.toString().isEmpty())
        return;
    mainAppBundlePath = QDir::cleanPath(QDir::current().absoluteFilePath(value.toString()));
}

} // namespace vz

#pragma once
// What the helper program knows about itself: its info dictionary (version, build number and, when the
// installation names one, the main application's program) and the main application it launches.

#include "VevozozuShortcutSupport/ShortcutHelperPreferences.h"

#include <QStringList>
#include <optional>

namespace vz {

// The helper's own info: the build's version and number, and "VevozozuMainAppBundlePath" from
// `--main-app <path>` on the command line (the login entry that starts the helper passes it).
BundleInfo shortcutHelperBundleInfo(const QStringList& arguments);

struct ShortcutHelperEnvironment {
    // A non-empty text under "VevozozuMainAppBundlePath", cleaned; nothing otherwise, and the
    // launcher then finds the application by its bundle identifier.
    std::optional<QString> mainAppBundlePath;

    explicit ShortcutHelperEnvironment(const BundleInfo& info);
};

} // namespace vz

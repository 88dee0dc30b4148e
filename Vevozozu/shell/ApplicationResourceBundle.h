#pragma once
// The application's one resource folder ("share/vevozozu" of its installation: the voice catalogue, the
// asset-package catalogue, the notice texts of outside components, ...). Found once per process and
// handed to every reader. An installed program without it stops at the first access with a message that
// names where it was expected; a program run from the build tree (tests, benches) looks beside itself and
// then in the build's own resource folder.

#include "Vevozozu/runtime-lifecycle/AppResourceLocation.h"

#include <QString>

#include <optional>
#include <variant>

namespace vz {

class ApplicationResourceBundle final : public AppResourceLocating {
public:
    // The folder's name below "share" and beside a development program.
    static QString folderName(); // "vevozozu"

    // The running program as the lookup sees it: an installed program lives in a "bin" folder with its
    // resources in "../share"; anything else is a development program.
    struct Host {
        QString executableDirectory;
    };
    struct Packaged {
        QString folder;
    };
    struct MissingFromPackagedApp {
        QString expectedPath;
    };
    struct DevelopmentHost {};
    using Resolution = std::variant<Packaged, MissingFromPackagedApp, DevelopmentHost>;

    static Resolution resolve(const Host& host);
    // The development lookup: "<executable folder>/vevozozu", then the build's resource folder. Nothing when
    // neither is a folder.
    static std::optional<QString> developmentFolder(const Host& host, const QString& buildResourceFolder);
    // What a failed lookup stops the program with.
    static QString missingBundleMessage(const QString& expectedPath);
    static QString developmentLookupMessage(const QString& firstPath, const QString& secondPath);

    // The bundle of a host, or a stop with the message when there is none.
    static ApplicationResourceBundle resolveOrStop(const Host& host, const QString& buildResourceFolder);
    // This process's bundle: resolved on first use (thread-safe), the same object afterwards. Stops the
    // program when an installed program has no resource folder or a development one finds none.
    static const ApplicationResourceBundle& shared();

    explicit ApplicationResourceBundle(QString folder);
    const QString& folder() const { return m_folder; }

    // "<subdirectory>/<name>.<extension>" in the folder; nothing when there is no such file.
    std::optional<QString> resourcePath(const QString& name, const QString& extension,
                                        const QString& subdirectory = {}) const;
    // The file's whole content as UTF-8; nothing when it is missing or not valid UTF-8.
    std::optional<QString> resourceText(const QString& name, const QString& extension,
                                        const QString& subdirectory = {}) const;

    std::optional<QString> urlForResource(const QString& name, const QString& extension) const override;

private:
    QString m_folder;
};

} // namespace vz

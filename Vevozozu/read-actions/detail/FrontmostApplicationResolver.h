#pragma once
// The program a capture comes from: the window in front as the window manager reports it, with its
// window class as the identifier and its title, unless it is one of the excluded programs (the
// application itself).

#include "Vevozozu/app-state/services/SourceApplicationResolving.h"
#include "platform/desktop-selection/DesktopWindows.h"

#include <functional>

namespace vz {

class FrontmostApplicationResolver final : public SourceApplicationResolving {
public:
    using Provider = std::function<std::optional<ReaderHelperSourceApplication>()>;
    // The name a program shows for itself, by window class; none when it has no desktop entry.
    using DisplayNames = std::function<std::optional<QString>(const QString& windowClass)>;

    explicit FrontmostApplicationResolver(Provider provider);

    // Excluded identifiers are compared lower-cased (not trimmed) with the candidate's trimmed,
    // lower-cased identifier.
    std::optional<ReaderHelperSourceApplication>
    resolveSourceApplication(const QSet<QString>& excludingBundleIdentifiers) override;

    // The production provider: the active window's class (its instance name when the class is blank) as
    // the identifier, the name of its desktop entry as the display name (else the identifier), its
    // trimmed title when it has one. Windows of this process give none.
    static Provider frontmostSourceApplication(std::shared_ptr<ActiveWindowReading> windows,
                                               qint64 ownProcessID, DisplayNames displayNames = {});
    static std::optional<ReaderHelperSourceApplication>
    sourceApplication(const std::optional<ActiveWindowFacts>& window, qint64 ownProcessID,
                      const DisplayNames& displayNames = {});

private:
    Provider m_provider;
};

} // namespace vz

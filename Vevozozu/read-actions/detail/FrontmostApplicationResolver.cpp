#include "Vevozozu/read-actions/detail/FrontmostApplicationResolver.h"

namespace vz {

FrontmostApplicationResolver::FrontmostApplicationResolver(Provider provider)
    : m_provider(std::move(provider))
{
}

std::optional<ReaderHelperSourceApplication>
FrontmostApplicationResolver::resolveSourceApplication(const QSet<QString>& excludingBundleIdentifiers)
{
    auto application = m_provider ? m_provider() : std::nullopt;
    if (!application)
        return std::nullopt;
    const QString candidate = application->bundleID.trimmed().toLower();
    for (const QString& excluded : excludingBundleIdentifiers)
        if (excluded.toLower() == candidate)
            return std::nullopt;
    return application;
}

std::optional<ReaderHelperSourceApplication>
FrontmostApplicationResolver::sourceApplication(const std::optional<ActiveWindowFacts>& window,
                                                qint64 ownProcessID, const DisplayNames& displayNames)
{
    if (!window || (window->processID && *window->processID == ownProcessID))
        return std::nullopt;
    QString identifier = window->className.trimmed();
    if (identifier.isEmpty())
        identifier = window->classInstance.trimmed();
    if (identifier.isEmpty())
        return std::nullopt;
    std::optional<QString> title;
    if (window->title && !window->title->trimmed().isEmpty())
        title = window->title->trimmed();
    const auto name = displayNames ? displayNames(identifier) : std::nullopt;
    return ReaderHelperSourceApplication{identifier, name ? name->trimmed() : identifier, title};
}

FrontmostApplicationResolver::Provider
FrontmostApplicationResolver::frontmostSourceApplication(std::shared_ptr<ActiveWindowReading> windows,
                                                         qint64 ownProcessID, DisplayNames displayNames)
{
    return [windows = std::move(windows), ownProcessID, displayNames = std::move(displayNames)] {
        return sourceApplication(windows ? windows->activeWindow() : std::nullopt, ownProcessID,
                                 displayNames);
    };
}

} // namespace vz

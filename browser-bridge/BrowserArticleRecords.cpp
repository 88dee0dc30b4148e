#include "browser-bridge/BrowserArticleRecords.h"

#include <array>
#include <utility>

namespace vz {

namespace {

constexpr std::array<std::pair<BrowserArticleSource, const char*>, 4> sourceNames{{
    {BrowserArticleSource::zen, "zen"},
    {BrowserArticleSource::chrome, "chrome"},
    {BrowserArticleSource::firefox, "firefox"},
    {BrowserArticleSource::safari, "safari"},
}};

} // namespace

QString rawValue(BrowserArticleSource source)
{
    for (const auto& [value, name] : sourceNames)
        if (value == source)
            return QString::fromLatin1(name);
    return {};
}

std::optional<BrowserArticleSource> browserArticleSourceFromRawValue(QStringView text)
{
    for (const auto& [value, name] : sourceNames)
        if (text == QLatin1StringView(name))
            return value;
    return std::nullopt;
}

QString rawValue(BrowserArticleAppBundleResolutionSource source)
{
    using S = BrowserArticleAppBundleResolutionSource;
    switch (source) {
    case S::environment:
        return QStringLiteral("environment");
    case S::manifest:
        return QStringLiteral("manifest");
    case S::launchServices:
        return QStringLiteral("launchServices");
    case S::devFallback:
        return QStringLiteral("devFallback");
    }
    return {};
}

} // namespace vz

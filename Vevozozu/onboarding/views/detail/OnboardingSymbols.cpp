/*
 * Looks a name up in a fixed table and turns a hit into the path of an SVG among the onboarding
 * resources, so that "cpu" gives ":/qt/qml/Vevozozu/Onboarding/symbols/processor.svg"; other names
 * go to the popover's lookup, whose answer is returned unchanged.
 */
#include "Vevozozu/onboarding/views/detail/OnboardingSymbols.h"

#include "Vevozozu/menu-bar/MenuBarSymbols.h"

#include <QHash>

namespace vz {

QString onboardingSymbolResource(const QString& symbolName)
{
    // Built at the first call and only read after that. The path is not checked, so each file
    // named here has to be among the resources.
    static const QHash<QString, QString> files{
        {QStringLiteral("lock.macwindow"), QStringLiteral("lock-window")},
        {QStringLiteral("lock.shield.fill"), QStringLiteral("lock-shield")},
        {QStringLiteral("playpause.fill"), QStringLiteral("play-pause")},
        {QStringLiteral("text.badge.plus"), QStringLiteral("text-add")},
        {QStringLiteral("hand.raised"), QStringLiteral("hand")},
        {QStringLiteral("hand.raised.fill"), QStringLiteral("hand-filled")},
        {QStringLiteral("rectangle.dashed.badge.record"), QStringLiteral("capture-region")},
        {QStringLiteral("macwindow.on.rectangle"), QStringLiteral("windows")},
        {QStringLiteral("waveform.circle"), QStringLiteral("waveform-circle")},
        {QStringLiteral("wifi"), QStringLiteral("network-wireless")},
        {QStringLiteral("switch.2"), QStringLiteral("toggles")},
        {QStringLiteral("battery.100percent"), QStringLiteral("battery-full")},
        {QStringLiteral("arrow.up"), QStringLiteral("go-up")},
        {QStringLiteral("arrow.right"), QStringLiteral("go-next")},
        {QStringLiteral("cpu"), QStringLiteral("processor")},
    };
    // A missing key gives an empty string, which is what sends the name on.
    if (const QString own = files.value(symbolName); !own.isEmpty())
        return QStringLiteral(":/qt/qml/Vevozozu/Onboarding/symbols/%1.svg").arg(own);
    return menuBarSymbolResource(symbolName);
}

} // namespace vz

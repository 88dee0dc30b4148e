/*
 * Gives QML the list of themes, their texts and one live colour object per theme. The constructor
 * creates the colour objects and resolves them against the system appearance, and each later
 * change signal from that appearance resolves them again in place. Theme names arrive as strings
 * and pass through themeNamed, so the text and colour lookups share one fallback.
 */
#include "Vevozozu/player-views/ReadNowThemes.h"

#include "Vevozozu/player-chrome/controls/ReadNowPlayerChromeControls.h"
#include "platform/core/QmlModules.h"

extern void qml_register_types_Vevozozu_PlayerViews();

namespace vz {
namespace {

ReadNowBarTheme themeNamed(const QString& name)
{
    return fromRawValue<ReadNowBarTheme>(name).value_or(readNowBarTheme::defaultTheme);
}

} // namespace

ReadNowThemes::ReadNowThemes(ReadNowSystemAppearance* system, QObject* parent)
    : QObject(parent), m_system(system)
{
    // This fallback has no watchers, so it follows the application palette alone and counts
    // windows as translucent.
    if (!m_system)
        m_system = new ReadNowSystemAppearance(nullptr, nullptr, this);
    m_translucentWindows = m_system->translucentWindows();
    for (auto& colors : m_colors)
        colors = new ReadNowThemeColors(this);
    connect(m_system, &ReadNowSystemAppearance::changed, this, [this] {
        resolveAll();
        // The appearance has one signal for colours and compositing, so the last known value tells
        // whether translucency itself changed.
        if (m_system->translucentWindows() == m_translucentWindows)
            return;
        m_translucentWindows = m_system->translucentWindows();
        emit translucentWindowsChanged();
    });
    resolveAll();
}

ReadNowThemes* ReadNowThemes::create(QQmlEngine* engine, QJSEngine*)
{
    auto* system =
        qobject_cast<ReadNowSystemAppearance*>(engine->property("readNowSystemAppearance").value<QObject*>());
    return new ReadNowThemes(system);
}

QStringList ReadNowThemes::themes() const
{
    QStringList names;
    for (ReadNowBarTheme theme : readNowBarTheme::allCases())
        names.append(rawValue(theme));
    return names;
}

QString ReadNowThemes::defaultTheme() const
{
    return rawValue(readNowBarTheme::defaultTheme);
}
QString ReadNowThemes::title(const QString& theme) const
{
    // The qualifier is needed because the member title hides the free function of that name.
    return vz::title(themeNamed(theme));
}
QString ReadNowThemes::pickerTitle(const QString& theme) const
{
    return readNowBarTheme::pickerTitle(themeNamed(theme));
}

QString ReadNowThemes::catalogDescription(const QString& theme) const
{
    return readNowBarTheme::catalogDescription(themeNamed(theme));
}

ReadNowThemeColors* ReadNowThemes::colors(const QString& theme)
{
    // The enum value is the index, so the values must run from 0 to count - 1. The object stays
    // the same across desktop changes, so QML bindings to it remain valid.
    return m_colors[size_t(themeNamed(theme))];
}

void ReadNowThemes::resolveAll()
{
    for (ReadNowBarTheme theme : readNowBarTheme::allCases())
        m_colors[size_t(theme)]->resolve(readNowBarTheme::presentation(theme),
                                         readNowBarTheme::appearance(theme), m_system->palette());
}

void registerReadNowPlayerViewsQmlModule()
{
    registerReadNowPlayerChromeControlsQmlModule();
    registerQmlModuleOnce(&qml_register_types_Vevozozu_PlayerViews);
}

} // namespace vz

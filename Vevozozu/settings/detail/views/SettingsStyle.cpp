/*
 * Derives the settings window's colours from the player themes' system palette and maps the names
 * its views use to those colours. The constructor builds the themes over the given appearance and
 * keeps one colour set, whose change signal is passed on so that bindings read again. Names are
 * compared exactly; an unknown one falls back to the secondary colour or to Neutral.
 */
#include "Vevozozu/settings/detail/views/SettingsStyle.h"

#include "Vevozozu/player-views/ReadNowThemes.h"

namespace vz {

// m_colors is initialised from m_themes, so the header must keep declaring m_themes first.
SettingsStyle::SettingsStyle(ReadNowSystemAppearance* system, QObject* parent)
    : QObject(parent), m_themes(new ReadNowThemes(system, this)),
      m_colors(m_themes->colors(QStringLiteral("macOSPlain")))
{
    connect(m_colors, &ReadNowThemeColors::changed, this, &SettingsStyle::changed);
}

SettingsStyle* SettingsStyle::create(QQmlEngine* engine, QJSEngine*)
{
    // An unset property, or an object of another type, reaches the constructor as null.
    return new SettingsStyle(qobject_cast<ReadNowSystemAppearance*>(
        engine->property("readNowSystemAppearance").value<QObject*>()));
}

QColor SettingsStyle::tint(const QString& name) const
{
    if (name == u"indigo")
        return indigo();
    if (name == u"blue")
        return blue();
    if (name == u"orange")
        return orange();
    return secondary();
}

QColor SettingsStyle::toneColor(const QString& tone) const
{
    if (tone == u"success")
        return green();
    if (tone == u"warning")
        return orange();
    if (tone == u"failure")
        return red();
    return secondary();
}

QString SettingsStyle::toneWord(const QString& tone) const
{
    if (tone == u"success")
        return QStringLiteral("Success");
    if (tone == u"warning")
        return QStringLiteral("Warning");
    if (tone == u"failure")
        return QStringLiteral("Failure");
    return QStringLiteral("Neutral");
}

} // namespace vz

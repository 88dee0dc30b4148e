#pragma once
// The settings window's colours for its views (the SettingsStyle singleton): the desktop's own, through
// the player themes' system palette, so the window follows light and dark appearance. No view of the
// window names a colour of its own.

#include "Vevozozu/player-views/ReadNowThemeColors.h"

#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

namespace vz {

class ReadNowThemes;

class SettingsStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor window READ window NOTIFY changed)
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
    Q_PROPERTY(QColor quaternary READ quaternary NOTIFY changed)
    Q_PROPERTY(QColor separator READ separator NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor green READ green NOTIFY changed)
    Q_PROPERTY(QColor orange READ orange NOTIFY changed)
    Q_PROPERTY(QColor red READ red NOTIFY changed)
    Q_PROPERTY(QColor blue READ blue NOTIFY changed)
    Q_PROPERTY(QColor indigo READ indigo NOTIFY changed)
    Q_PROPERTY(bool isDark READ isDark NOTIFY changed)

public:
    // The desktop's appearance: the engine's "readNowSystemAppearance", as the player themes follow it.
    explicit SettingsStyle(ReadNowSystemAppearance* system, QObject* parent = nullptr);
    static SettingsStyle* create(QQmlEngine* engine, QJSEngine*);

    QColor window() const { return m_colors->systemWindow(); }
    QColor primary() const { return m_colors->systemPrimary(); }
    QColor secondary() const { return m_colors->systemSecondary(); }
    QColor quaternary() const { return readNowColorWithOpacity(primary(), 0.18); }
    QColor separator() const { return m_colors->systemSeparator(); }
    QColor accent() const { return m_colors->systemAccent(); }
    QColor green() const { return m_colors->systemGreen(); }
    QColor orange() const { return m_colors->systemOrange(); }
    QColor red() const { return m_colors->systemRed(); }
    QColor blue() const { return m_colors->systemBlue(); }
    QColor indigo() const { return m_colors->systemIndigo(); }
    bool isDark() const { return m_colors->systemIsDark(); }

    Q_INVOKABLE QColor withOpacity(const QColor& color, double opacity) const
    {
        return readNowColorWithOpacity(color, opacity);
    }
    // A sidebar group's icon tint: "indigo", "blue", "orange", else the secondary colour.
    Q_INVOKABLE QColor tint(const QString& name) const;
    // A status indicator's tone ("neutral", "success", "warning", "failure"): its colour and its word.
    Q_INVOKABLE QColor toneColor(const QString& tone) const;
    Q_INVOKABLE QString toneWord(const QString& tone) const;

signals:
    void changed();

private:
    ReadNowThemes* m_themes;
    ReadNowThemeColors* m_colors;
};

} // namespace vz

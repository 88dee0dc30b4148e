#pragma once
// The themes as QML sees them: the catalogue's order, names and descriptions, each theme's colours
// resolved against the desktop, and whether windows may be translucent. One per engine; the engine's
// "readNowSystemAppearance" property, when set, is the appearance it follows.

#include "Vevozozu/player-views/ReadNowThemeColors.h"

#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace vz {

class ReadNowThemes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList themes READ themes CONSTANT)
    Q_PROPERTY(QString defaultTheme READ defaultTheme CONSTANT)
    // False without a compositing manager: a view that is its window's whole surface then draws it opaque
    // and square, since the desktop cannot show through it.
    Q_PROPERTY(bool translucentWindows READ translucentWindows NOTIFY translucentWindowsChanged)

public:
    explicit ReadNowThemes(ReadNowSystemAppearance* system, QObject* parent = nullptr);
    static ReadNowThemes* create(QQmlEngine* engine, QJSEngine*);

    QStringList themes() const;
    QString defaultTheme() const;
    bool translucentWindows() const { return m_translucentWindows; }
    Q_INVOKABLE QString title(const QString& theme) const;
    Q_INVOKABLE QString pickerTitle(const QString& theme) const;
    Q_INVOKABLE QString catalogDescription(const QString& theme) const;
    // The theme's colours; an unknown name gives the default theme's.
    Q_INVOKABLE vz::ReadNowThemeColors* colors(const QString& theme);

signals:
    void translucentWindowsChanged();

private:
    void resolveAll();

    ReadNowSystemAppearance* m_system;
    bool m_translucentWindows;
    std::array<ReadNowThemeColors*, readNowBarTheme::count> m_colors{};
};

// Registers the player views' QML module with the process (the module is linked statically).
void registerReadNowPlayerViewsQmlModule();

} // namespace vz

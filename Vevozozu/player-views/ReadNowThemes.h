#pragma once
// The themes as QML sees them: the catalogue's order, names and descriptions, and each theme's colours
// resolved against the desktop. One per engine; the engine's "readNowSystemAppearance" property, when set,
// is the appearance it follows.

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

public:
    explicit ReadNowThemes(ReadNowSystemAppearance* system, QObject* parent = nullptr);
    static ReadNowThemes* create(QQmlEngine* engine, QJSEngine*);

    QStringList themes() const;
    QString defaultTheme() const;
    Q_INVOKABLE QString title(const QString& theme) const;
    Q_INVOKABLE QString pickerTitle(const QString& theme) const;
    Q_INVOKABLE QString catalogDescription(const QString& theme) const;
    // The theme's colours; an unknown name gives the default theme's.
    Q_INVOKABLE vz::ReadNowThemeColors* colors(const QString& theme);

private:
    void resolveAll();

    ReadNowSystemAppearance* m_system;
    std::array<ReadNowThemeColors*, readNowBarTheme::count> m_colors{};
};

// Registers the player views' QML module with the process (the module is linked statically).
void registerReadNowPlayerViewsQmlModule();

} // namespace vz

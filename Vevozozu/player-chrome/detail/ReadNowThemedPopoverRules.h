#pragma once
// The themed popover's rules for its QML views, by theme and style names.

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vz {

class ReadNowThemedPopoverRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // {themed, forcesLightColorScheme, surfaceIsMaterial, appearanceSource ("applicationEffective" or
    // "inherited")}; only {themed: false} for a platform-native or unknown theme.
    Q_INVOKABLE QVariantMap recipe(const QString& theme) const;
    // {focusable, showsFocusEffect} of an action list's rows.
    Q_INVOKABLE QVariantMap focusPolicy(const QString& interactionStyle) const;
};

} // namespace vz

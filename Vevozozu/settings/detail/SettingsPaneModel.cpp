/*
 * Builds the texts and option records the panes share, and ties watched state objects to changed()
 * through Qt's meta-object system, so a pane names the objects it depends on and not their
 * properties.
 */
#include "Vevozozu/settings/detail/SettingsPaneModel.h"

#include <QMetaMethod>
#include <QMetaProperty>

namespace vz {

QString SettingsPaneModel::withDefaultMark(const QString& title)
{
    return title + QStringLiteral(" \u00B7 Default");
}

QString SettingsPaneModel::defaultSwitchCaption(bool on)
{
    return on ? QStringLiteral("Default: On") : QStringLiteral("Default: Off");
}

QVariantMap SettingsPaneModel::option(const QString& value, const QString& title, const QString& summary)
{
    return {{QStringLiteral("value"), value},
            {QStringLiteral("title"), title},
            {QStringLiteral("summary"), summary}};
}

void SettingsPaneModel::observe(std::initializer_list<QObject*> sources)
{
    // connect() takes the notify signal as a QMetaMethod and needs the slot in that form too. The
    // lookup is by text, so renaming the slot means changing this string.
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("sourceChanged()"));
    for (QObject* source : sources) {
        const QMetaObject* meta = source->metaObject();
        QList<int> connected;
        // Starting at the offset leaves out inherited properties, such as QObject's objectName.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            // Properties can share one notify signal; it is connected once, so one emission raises
            // changed() once.
            if (!property.hasNotifySignal() || connected.contains(property.notifySignalIndex()))
                continue;
            connected.append(property.notifySignalIndex());
            connect(source, property.notifySignal(), this, slot, Qt::UniqueConnection);
        }
    }
}

} // namespace vz

/*
 * Looks up the slot once, then walks each group's meta-object and connects each distinct notify
 * signal to it a single time.
 */
#include "Vevozozu/experiments/views/detail/ObservedGroups.h"

#include <QMetaProperty>
#include <QSet>

namespace vz {

void observeEveryProperty(QObject* receiver, const char* slot, std::initializer_list<const QObject*> groups)
{
    const QMetaMethod method = receiver->metaObject()->method(receiver->metaObject()->indexOfSlot(slot));
    Q_ASSERT(method.isValid());
    for (const QObject* group : groups) {
        const QMetaObject* meta = group->metaObject();
        QSet<int> connected;
        // Starting at propertyOffset leaves out inherited properties, such as objectName of
        // QObject.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            // Without this check, two properties sharing one signal would run the slot twice per
            // change.
            if (!property.hasNotifySignal() || connected.contains(property.notifySignalIndex()))
                continue;
            connected.insert(property.notifySignalIndex());
            QObject::connect(group, property.notifySignal(), receiver, method);
        }
    }
}

} // namespace vz

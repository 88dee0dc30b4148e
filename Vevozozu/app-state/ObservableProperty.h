#pragma once
// Declares one observable property of a state group (a QObject): the Q_PROPERTY with its change signal,
// the getter, the setter (an assignment under the rules of Observable) and the field itself, for in-place
// changes and change hooks:
//
//   VZ_OBSERVABLE(QString, interactionStatus, setInteractionStatus)
//     interactionStatus()            -> const QString&
//     setInteractionStatus(v)        -> assignment; interactionStatusChanged() when v differs
//     interactionStatusField()       -> the Observable, for change(...) and setChangeHook(...)
//
// VZ_OBSERVABLE_EVERY_ASSIGNMENT declares the same for a field whose every assignment notifies, equal
// value or not. VZ_OBSERVABLE_MIRROR declares a property whose owner is elsewhere: its setter is private, for
// the group's own subscription to that owner. A type with a comma needs an alias first. Initial values are
// given in the group's constructor with initialize(), which notifies nobody. Views bind to the property; C++
// observers connect to the signal.

#include "Vevozozu/app-state/detail/Observable.h"

#include <QObject>

#define VZ_OBSERVABLE(Type, name, setter) VZ_OBSERVABLE_NOTIFYING(Type, name, setter, onChange)
#define VZ_OBSERVABLE_EVERY_ASSIGNMENT(Type, name, setter)                                                   \
    VZ_OBSERVABLE_NOTIFYING(Type, name, setter, onEveryAssignment)

// What both forms declare; `setterAccess` is public where the group owns the value, private for a mirror.
#define VZ_OBSERVABLE_MEMBERS_(Type, name, setter, notification, setterAccess)                               \
public:                                                                                                      \
    const Type& name() const                                                                                 \
    {                                                                                                        \
        return m_##name.value();                                                                             \
    }                                                                                                        \
    ::vz::Observable<Type>& name##Field()                                                                    \
    {                                                                                                        \
        return m_##name;                                                                                     \
    }                                                                                                        \
    Q_SIGNAL void name##Changed();                                                                           \
                                                                                                             \
    setterAccess:                                                                                            \
    void setter(Type value)                                                                                  \
    {                                                                                                        \
        m_##name.set(std::move(value));                                                                      \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    ::vz::Observable<Type> m_##name{[this] { emit name##Changed(); }, Type(),                                \
                                    ::vz::ObservationNotification::notification};

#define VZ_OBSERVABLE_NOTIFYING(Type, name, setter, notification)                                            \
    Q_PROPERTY(Type name READ name WRITE setter NOTIFY name##Changed)                                        \
    VZ_OBSERVABLE_MEMBERS_(Type, name, setter, notification, public)

#define VZ_OBSERVABLE_MIRROR(Type, name, setter)                                                             \
    Q_PROPERTY(Type name READ name NOTIFY name##Changed)                                                     \
    VZ_OBSERVABLE_MEMBERS_(Type, name, setter, onChange, private)

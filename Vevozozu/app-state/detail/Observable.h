#pragma once
// One observable field of the application state, with the rule that decides whether an assignment is a
// change:
//   - an assignment always stores; it notifies only when the new value differs from the stored one by
//     ObservationEquality (so a NaN notifies every time, 0 and -0 are one value, strings compare as text);
//   - a type without equality (the nested records of the state) has nothing to compare: every assignment
//     notifies, and so does every assignment of an optional or a list of it;
//   - an in-place change always notifies;
//   - the change hook, when one is set, runs after every store (changed or not) with the previous value,
//     and before the notification, so observers only ever see a state the hook has finished;
//   - a field declared as notifying on every assignment (a request handed over again is news to its
//     views) skips the comparison: each assignment notifies;
//   - initialize() stores without telling anyone; it is for construction, when nobody observes yet.
// Main thread only, like the state itself.

#include "platform/unicode/Unicode.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vz {

template <class T> struct ObservationEquality {
    static constexpr bool comparable = std::equality_comparable<T>;
    static bool equal(const T& a, const T& b)
    {
        if constexpr (comparable)
            return a == b;
        else
            return false;
    }
};

// Text is equal by canonical equivalence ("é" precomposed or as e + combining acute).
template <> struct ObservationEquality<QString> {
    static constexpr bool comparable = true;
    static bool equal(const QString& a, const QString& b)
    {
        return a.isSharedWith(b) || unicode::canonicallyEqual(a, b);
    }
};

template <class T> struct ObservationEquality<std::optional<T>> {
    static constexpr bool comparable = ObservationEquality<T>::comparable;
    static bool equal(const std::optional<T>& a, const std::optional<T>& b)
    {
        if constexpr (!comparable)
            return false;
        else {
            if (a.has_value() != b.has_value())
                return false;
            return !a || ObservationEquality<T>::equal(*a, *b);
        }
    }
};

namespace detail {
template <class List, class T> bool elementsEqual(const List& a, const List& b)
{
    if (a.size() != b.size())
        return false;
    auto i = a.begin();
    for (auto j = b.begin(); j != b.end(); ++i, ++j)
        if (!ObservationEquality<T>::equal(*i, *j))
            return false;
    return true;
}
} // namespace detail

// Count first, then shared storage, then element by element with the element's rule.
template <class T> struct ObservationEquality<QList<T>> {
    static constexpr bool comparable = ObservationEquality<T>::comparable;
    static bool equal(const QList<T>& a, const QList<T>& b)
    {
        if constexpr (!comparable)
            return false;
        else {
            if (a.size() != b.size())
                return false;
            if (a.constData() == b.constData())
                return true;
            return detail::elementsEqual<QList<T>, T>(a, b);
        }
    }
};

template <class T> struct ObservationEquality<std::vector<T>> {
    static constexpr bool comparable = ObservationEquality<T>::comparable;
    static bool equal(const std::vector<T>& a, const std::vector<T>& b)
    {
        if constexpr (!comparable)
            return false;
        else
            return detail::elementsEqual<std::vector<T>, T>(a, b);
    }
};

// An object held by reference is the same value only as the same object.
template <class T> struct ObservationEquality<std::shared_ptr<T>> {
    static constexpr bool comparable = true;
    static bool equal(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) { return a == b; }
};

enum class ObservationNotification { onChange, onEveryAssignment };

template <class T> class Observable {
public:
    using Notifier = std::function<void()>;
    using Hook = std::function<void(const T& previous)>;

    explicit Observable(Notifier notify, T initial = T(),
                        ObservationNotification notification = ObservationNotification::onChange)
        : m_value(std::move(initial)), m_notify(std::move(notify)), m_notification(notification)
    {
    }
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& value() const { return m_value; }

    // Returns whether observers were told.
    bool set(T value)
    {
        const bool changed = m_notification == ObservationNotification::onEveryAssignment ||
                             !ObservationEquality<T>::equal(m_value, value);
        if (m_hook) {
            T previous = std::exchange(m_value, std::move(value));
            m_hook(previous);
        } else {
            m_value = std::move(value);
        }
        if (changed && m_notify)
            m_notify();
        return changed;
    }

    // Appending to a list, removing a key, changing one member of a record: no comparison, always a change.
    template <class Edit> void change(Edit&& edit)
    {
        if (m_hook) {
            T previous = m_value;
            std::forward<Edit>(edit)(m_value);
            m_hook(previous);
        } else {
            std::forward<Edit>(edit)(m_value);
        }
        if (m_notify)
            m_notify();
    }

    // At most one hook: the follow-up work of a field belongs in one place.
    void setChangeHook(Hook hook) { m_hook = std::move(hook); }

    void initialize(T value) { m_value = std::move(value); }

private:
    T m_value;
    Notifier m_notify;
    Hook m_hook;
    ObservationNotification m_notification;
};

} // namespace vz

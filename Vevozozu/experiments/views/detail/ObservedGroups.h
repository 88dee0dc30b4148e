#pragma once
// Connects every property change of the given state groups to one slot of the receiver (a slot without
// arguments, named as in "sourceChanged()"): a view model that reads many of their fields is redrawn
// whenever one of them changes.

#include <QObject>
#include <initializer_list>

namespace vz {

void observeEveryProperty(QObject* receiver, const char* slot, std::initializer_list<const QObject*> groups);

} // namespace vz

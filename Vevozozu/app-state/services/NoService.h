#pragma once
// Stands in for a service whose subsystem is not installed: it does nothing. An interface whose calls
// must end (a handler, a failed task) specialises it next to its declaration.

#include <QtGlobal>

#include <initializer_list>
#include <memory>

namespace vz {

template <class Interface> class NoService final : public Interface {
};

template <class Interface> std::shared_ptr<Interface> noService()
{
    return std::make_shared<NoService<Interface>>();
}

// Whether a slot holds a service that does something: neither empty nor the stand-in `Stand`.
template <class Stand, class Interface> bool holdsRealService(const std::shared_ptr<Interface>& service)
{
    return service && !dynamic_cast<const Stand*>(service.get());
}

template <class Interface> bool holdsRealService(const std::shared_ptr<Interface>& service)
{
    return holdsRealService<NoService<Interface>>(service);
}

// Stops the start when the composition left a collaborator of `owner` empty, naming the first such field:
// a forgotten one fails at once instead of going silently dead.
struct Collaborator {
    const char* field;
    bool present;
};

inline void requireCollaborators(const char* owner, std::initializer_list<Collaborator> collaborators)
{
    for (const Collaborator& c : collaborators)
        if (!c.present)
            qFatal("%s: the composition left its %s empty", owner, c.field);
}

} // namespace vz

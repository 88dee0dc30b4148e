#pragma once
// A statically linked QML module registers its types through the function its build generates. Every
// window that loads a module's views asks for it; the types are registered once per process.

namespace vz {

using QmlTypeRegistration = void (*)();

void registerQmlModuleOnce(QmlTypeRegistration registerTypes);

} // namespace vz

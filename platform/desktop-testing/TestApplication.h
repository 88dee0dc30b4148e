#pragma once
// Test support: the process's QCoreApplication, made on first use (tests that wait on signals need one).

namespace vz::testing {

void ensureCoreApplication();

} // namespace vz::testing

#include "platform/desktop-testing/TestApplication.h"

#include <QCoreApplication>

namespace vz::testing {

void ensureCoreApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "vz-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    Q_UNUSED(app);
}

} // namespace vz::testing

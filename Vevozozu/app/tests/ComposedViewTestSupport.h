#pragma once
// What the view tests over the composed state share: the GUI application made before the composition, a
// conflict presenter that shows nothing and the lookup of shown items by name.

#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"
#include "Vevozozu/app/CompositionRoot.h"
#include "Vevozozu/app/tests/ShownItems.h"
#include "platform/desktop-testing/GuiTestApplication.h"

#include <QApplication>

namespace vz::test {

class QuietConflictPresenter final : public vz::test::ShowsNothingPresenter {};

// Qt Quick needs the GUI application before the fixture's core one would be made. These programs link
// Qt Widgets, so QTest's input helpers take the application for a QApplication: it is one.
struct GuiApplicationFirst {
    GuiApplicationFirst() { testing::ensureGuiApplication<QApplication>(); }
};

} // namespace vz::test

#pragma once
// What the view tests over the composed state share: the GUI application made before the composition, a
// conflict presenter that shows nothing, and items of a visual tree found by name (a view's root is a
// visual child of the window's content item, not necessarily an object child).

#include "Vevozozu/app/CompositionRoot.h"
#include "Vevozozu/player-views/tests/TestApplication.h"

#include <QQuickItem>

namespace vz::test {

class QuietConflictPresenter final : public ConflictAndFeedbackPresenting {};

// Qt Quick needs the GUI application before the fixture's core one would be made.
struct GuiApplicationFirst {
    GuiApplicationFirst() { testing::ensureGuiApplication(); }
};

inline QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

} // namespace vz::test

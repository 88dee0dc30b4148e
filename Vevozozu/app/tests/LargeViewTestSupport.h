#pragma once
// What the large view's tests over the composed state share: the GUI application made before the
// composition, a conflict presenter that shows nothing, and items found by name.

#include "Vevozozu/app/CompositionRoot.h"
#include "Vevozozu/player-views/tests/TestApplication.h"

#include <QQuickItem>

namespace vz::test {

class QuietConflictPresenter final : public ConflictAndFeedbackPresenting {};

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

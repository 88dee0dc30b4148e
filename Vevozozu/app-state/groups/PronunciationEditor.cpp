#include "Vevozozu/app-state/groups/PronunciationEditor.h"

namespace vz {

PronunciationEditor::PronunciationEditor(const PreferenceStore& defaults, QString editorBackendID,
                                         QObject* parent)
    : QObject(parent)
{
    m_pronunciationOverrides.initialize(PronunciationOverride::loadAll(defaults));
    m_pronunciationEditorBackendID.initialize(std::move(editorBackendID));
}

} // namespace vz

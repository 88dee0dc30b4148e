#include "Tindrel/detail/KokoroNeuralFallback.h"

#include "Tindrel/DataResourcesUtil.h"
#include "neural-g2p/Drovine.h"

namespace vz::tindrel::detail {

namespace {
class DrovineFallback final : public NeuralFallback {
public:
    explicit DrovineFallback(std::unique_ptr<Drovine> model) : m_model(std::move(model)) {}
    std::optional<QString> predict(const QString& word, int beamWidth, double lengthPenalty,
                                   bool rescoreLM) override
    {
        return m_model->predict(word, beamWidth, float(lengthPenalty), rescoreLM);
    }

private:
    std::unique_ptr<Drovine> m_model;
};
} // namespace

std::shared_ptr<NeuralFallback> loadNeuralFallback(const std::optional<QString>& resourceDirectory)
{
    std::unique_ptr<Drovine> model =
        resourceDirectory ? Drovine::fromDirectory(*resourceDirectory)
                          : Drovine::fromBundle(DataResourcesUtil::mainBundleResourceDirectory());
    if (!model)
        return nullptr;
    return std::make_shared<DrovineFallback>(std::move(model));
}

} // namespace vz::tindrel::detail

// Latin-script phonemization throughput: whole chunks of running text, counted in words.
#include "latin-g2p/KokoroLatinPhonemizer.h"

#include <benchmark/benchmark.h>

using namespace vz;

namespace {

const char16_t* const samples[] = {
    u"El veloz murciélago hindú comía feliz cardillo y kiwi. La cigüeña tocaba el saxofón detrás del "
    u"palenque de "
    u"paja, mientras la guerra de los niños seguía en la calle. ¿Qué hora es? Son las 12 y media.",
    u"Portez ce vieux whisky au juge blond qui fume. Les enfants chantent une chanson douce près de la "
    u"fontaine, "
    u"et le chat dort sur le rebord de la fenêtre en été.",
    u"Quel vituperabile xenofobo zelante assaggia il whisky ed esclama: alleluja! Gli gnocchi della nonna "
    u"sono "
    u"buonissimi, e ciao a tutti quanti.",
    u"À noite, vovô Kowalsky vê o ímã cair no pé do pinguim queixoso e vovó põe açúcar no chá de tâmaras do "
    u"jabuti feliz. As nações e os corações batem juntos.",
};

void BM_LatinProjection(benchmark::State& state)
{
    const auto language = allKokoroLatinLanguages[size_t(state.range(0))];
    const KokoroLatinPhonemizer phonemizer(language);
    const QString text = QString::fromUtf16(samples[state.range(0)]).repeated(4);
    size_t words = 0;
    for (const auto& run : KokoroLatinPhonemizer::runs(text))
        words += run.kind == KokoroLatinPhonemizer::RunKind::word;
    for (auto _ : state)
        benchmark::DoNotOptimize(phonemizer.projection(text));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(words));
    state.SetLabel(rawValue(language).toStdString() + " words/s");
}
BENCHMARK(BM_LatinProjection)->DenseRange(0, 3);

} // namespace

BENCHMARK_MAIN();

// Every Google Benchmark program's context header says the instruction-set level it ran at, beside the
// machine's own facts, so a figure taken with the wide paths switched off is never read as the other.
#include "bench/ProcessorLevel.h"

#include <benchmark/benchmark.h>

namespace {

const bool registered = [] {
    benchmark::AddCustomContext("processor", processorLevel().toStdString());
    return true;
}();

} // namespace

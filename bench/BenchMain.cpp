// The benchmark binary's entry point; the measurements live in the other files here.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();

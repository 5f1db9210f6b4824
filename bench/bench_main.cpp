#include <benchmark/benchmark.h>

#include "tests/support/sandbox.h"

int main(int argc, char** argv) {
  velafon::test::EnterSandbox(argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

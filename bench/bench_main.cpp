#include <vector>

#include <benchmark/benchmark.h>

#include "tests/support/sandbox.h"

namespace {

/// Passes the runs on to the report that the command line asks for (its format, and colour only on
/// a terminal), and notes whether a benchmark failed, so that the program can say so.
class FailureNotingReporter final : public benchmark::BenchmarkReporter {
 public:
  explicit FailureNotingReporter(benchmark::BenchmarkReporter& display) : display_(display) {}

  bool ReportContext(const Context& context) override { return display_.ReportContext(context); }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      failed_ = failed_ || run.error_occurred;
    }
    display_.ReportRuns(runs);
  }

  void Finalize() override { display_.Finalize(); }

  bool Failed() const { return failed_; }

 private:
  benchmark::BenchmarkReporter& display_;
  bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  velafon::test::EnterSandbox(argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  // Made after Initialize, from the flags it has read.
  FailureNotingReporter reporter(*benchmark::CreateDefaultDisplayReporter());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.Failed() ? 1 : 0;
}

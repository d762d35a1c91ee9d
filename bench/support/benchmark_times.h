// Runs the registered Google benchmarks as BENCHMARK_MAIN does, and keeps
// each run's real time per iteration and its counters, so that a benchmark
// can print its figure beside its anchor as a row of `make bench`'s table.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

struct RunFigures {
  double real_time = 0;  // per iteration, in the run's own time unit
  std::map<std::string, double> counters;
};

// By the run's full name, e.g. "BM_LineDownAndUp/240".
using BenchmarkTimes = std::map<std::string, RunFigures>;

class TimesReporter : public benchmark::ConsoleReporter {
 public:
  explicit TimesReporter(BenchmarkTimes& times) : times_(times) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      RunFigures& figures = times_[run.benchmark_name()];
      figures.real_time = run.GetAdjustedRealTime();
      for (const auto& [name, counter] : run.counters) figures.counters[name] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

 private:
  BenchmarkTimes& times_;
};

inline BenchmarkTimes run_benchmarks(int argc, char** argv) {
  BenchmarkTimes times;
  benchmark::Initialize(&argc, argv);
  TimesReporter reporter(times);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return times;
}

// The first run whose name starts with `prefix`, or null when none ran.
inline const RunFigures* find_run(const BenchmarkTimes& times, const std::string& prefix) {
  for (const auto& [name, figures] : times)
    if (name.rfind(prefix, 0) == 0) return &figures;
  return nullptr;
}

// The real time of the run named `prefix...`, or -1 when it did not run.
inline double time_of(const BenchmarkTimes& times, const std::string& prefix) {
  const RunFigures* run = find_run(times, prefix);
  return run ? run->real_time : -1;
}

}  // namespace bench

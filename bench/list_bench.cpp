// SPDX-License-Identifier: MIT
// Times every workload of workloads.hpp on its list and on its peers:
// std::list of the same element type over the same allocator, and the
// floors. Ratios come from the JSON output (bench/measure.py).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "workloads.hpp"

namespace {

// Points descriptor 1, which std::cout writes to, at /dev/null for as long
// as it lives; the benchmark's own report goes out before and after.
class StdoutToNull {
 public:
  StdoutToNull() : saved_(dup(STDOUT_FILENO)) {
    std::cout.flush();
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  StdoutToNull(const StdoutToNull&) = delete;
  StdoutToNull& operator=(const StdoutToNull&) = delete;
  ~StdoutToNull() {
    std::cout.flush();
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

// Times run(); where there is state to put back, reset() runs with the
// timer stopped. The rate is per item. An arena's memory is released once
// the workload is gone.
template <template <typename> class Workload, typename Container>
void TimeRuns(benchmark::State& state) {
  {
    Workload<Container> workload(static_cast<std::int32_t>(state.range(0)));
    std::optional<StdoutToNull> quiet;
    if constexpr (workloads::kWrites<Workload<Container>>) {
      quiet.emplace();
    }
    workload.run();
    workloads::reset(workload);
    for (auto _ : state) {
      workload.run();
      if constexpr (workloads::kResets<Workload<Container>>) {
        state.PauseTiming();
        workload.reset();
        state.ResumeTiming();
      }
    }
    state.SetItemsProcessed(state.iterations() * workload.items());
  }
  workloads::release_arena<Container>();
}

// Registers each workload as BM_name<container> at its timed sizes. Over an
// arena, whose memory grows with every run, a repetition is as many runs as
// make about kArenaItems items, not as many as fill the time.
struct Registrar {
  static constexpr std::int64_t kArenaItems = std::int64_t{1} << 20;

  template <template <typename> class Workload, typename... Containers>
  void add(const workloads::Row& row) {
    (add_one<Workload, Containers>(row), ...);
  }
  template <template <typename> class Workload, typename Container>
  static void add_one(const workloads::Row& row) {
    const std::string full =
        "BM_" + row.name + "<" + workloads::kPeer<Container>.name + ">";
    benchmark::internal::Benchmark* const benchmark =
        benchmark::RegisterBenchmark(full.c_str(),
                                     TimeRuns<Workload, Container>);
    for (const int n : row.timed) {
      benchmark->Arg(n);
    }
    if constexpr (workloads::kInArena<Container>) {
      const int most = *std::max_element(row.timed.begin(), row.timed.end());
      std::int64_t items = 0;
      {
        const Workload<Container> workload(most);
        items = workload.items();
      }
      workloads::release_arena<Container>();
      benchmark->Iterations(std::max<std::int64_t>(1, kArenaItems / items));
    }
  }
};

const bool kRegistered = [] {
  Registrar registrar;
  workloads::each_workload(registrar);
  return true;
}();

}  // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: MIT
// Times List against std::list and against the least that one allocation per
// element allows. Ratios come from the JSON output (bench/measure.py).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <list>
#include <string>
#include <vector>

#include "workloads.hpp"
#include <circular_list/list.hpp>

namespace {

using circular_list::List;

using StdList = std::list<std::int32_t>;
using workloads::Floor;

// One iteration pushes `depth` elements onto an empty container and pops
// them all again; the rate is per element pushed and popped.
template <typename Sequence>
void BM_PushPop(benchmark::State& state) {
  const auto depth = static_cast<std::int32_t>(state.range(0));
  Sequence sequence;
  for (auto _ : state) {
    workloads::cycle(sequence, depth);
  }
  state.SetItemsProcessed(state.iterations() * depth);
}
BENCHMARK_TEMPLATE(BM_PushPop, List)->Range(1, 1 << 20);
BENCHMARK_TEMPLATE(BM_PushPop, StdList)->Range(1, 1 << 20);
BENCHMARK_TEMPLATE(BM_PushPop, Floor)->Range(1, 1 << 20);

// A whole life, construct, push `depth`, pop `depth`, destroy; the rate is
// lives per second.
template <typename Sequence>
void BM_Life(benchmark::State& state) {
  const auto depth = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    workloads::life<Sequence>(depth);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_TEMPLATE(BM_Life, List)->Arg(0)->RangeMultiplier(2)->Range(1, 64);
BENCHMARK_TEMPLATE(BM_Life, StdList)->Arg(0)->RangeMultiplier(2)->Range(1, 64);

// back() read and written on a list of a million elements.
template <typename Sequence>
void BM_BackReadWrite(benchmark::State& state) {
  Sequence sequence;
  workloads::fill(sequence, workloads::print_values(1 << 20));
  constexpr std::int64_t kTimes = 1024;
  for (auto _ : state) {
    workloads::back_read_write(sequence, kTimes);
  }
  benchmark::DoNotOptimize(sequence.back());
  state.SetItemsProcessed(state.iterations() * kTimes);
}
BENCHMARK_TEMPLATE(BM_BackReadWrite, List);
BENCHMARK_TEMPLATE(BM_BackReadWrite, StdList);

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

// print() of n elements, against writing the same values straight from a
// vector with std::cout.
void BM_Print(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  List list;
  workloads::fill(list, workloads::print_values(n));
  const StdoutToNull quiet;
  for (auto _ : state) {
    list.print();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Print)->Range(1, 1 << 15);

void BM_PrintDirectly(benchmark::State& state) {
  const std::vector<std::int32_t> values =
      workloads::print_values(static_cast<std::int32_t>(state.range(0)));
  const StdoutToNull quiet;
  for (auto _ : state) {
    workloads::print_directly(values);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PrintDirectly)->Range(1, 1 << 15);

// Times run() of a list-operation workload; where it has state to put
// back, reset() runs with the timer stopped.
template <typename Workload>
void TimeRuns(benchmark::State& state, Workload& workload) {
  workload.run();
  workload.reset();
  for (auto _ : state) {
    workload.run();
    if constexpr (Workload::kResets) {
      state.PauseTiming();
      workload.reset();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations() * workload.items());
}

template <template <typename> class Workload, typename Sequence>
void BM_Run(benchmark::State& state) {
  Workload<Sequence> workload(static_cast<std::int32_t>(state.range(0)));
  TimeRuns(state, workload);
}

template <typename Sequence>
using SortRandom = workloads::Sort<Sequence, false>;
template <typename Sequence>
using SortSorted = workloads::Sort<Sequence, true>;

// Registers a list operation for both containers, as BM_name<List> and
// BM_name<StdList>, at the sizes `sizes` gives; the rate is per element
// (per operation for insert and erase, per splice for splice).
template <template <typename> class Workload, typename Sizes>
bool Both(const std::string& name, const Sizes& sizes) {
  sizes(benchmark::RegisterBenchmark(("BM_" + name + "<List>").c_str(),
                                     BM_Run<Workload, List>));
  sizes(benchmark::RegisterBenchmark(("BM_" + name + "<StdList>").c_str(),
                                     BM_Run<Workload, StdList>));
  return true;
}

using Sizes = benchmark::internal::Benchmark;
const bool kListOperations =
    Both<workloads::InsertEraseMiddle>("InsertEraseMiddle",
                                       [](Sizes* b) { b->Arg(1024); }) &&
    Both<workloads::FrontCycle>("FrontCycle", [](Sizes* b) { b->Arg(64); }) &&
    Both<workloads::Copy>("Copy", [](Sizes* b) { b->Arg(4096); }) &&
    Both<workloads::RemoveIf>("RemoveIf", [](Sizes* b) { b->Arg(65536); }) &&
    Both<workloads::Reverse>("Reverse", [](Sizes* b) { b->Arg(4096); }) &&
    Both<workloads::Merge>("Merge", [](Sizes* b) { b->Arg(32768); }) &&
    Both<SortRandom>(
        "SortRandom",
        [](Sizes* b) { b->RangeMultiplier(4)->Range(1 << 10, 1 << 20); }) &&
    Both<SortSorted>("SortSorted", [](Sizes* b) { b->Arg(1 << 16); }) &&
    Both<workloads::SpliceRange>(
        "Splice", [](Sizes* b) { b->RangeMultiplier(4)->Range(1, 4096); });

}  // namespace

BENCHMARK_MAIN();

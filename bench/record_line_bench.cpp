// Reading a recording's line: a look at the socket as sessions hold thousands of, and lines of many
// members, whose time grows with their count as n log n (the reported complexity), not with its
// square, as looking each name up among those before it did.
#include <benchmark/benchmark.h>

#include <string>

#include "record/record_line.h"

namespace {

void TypicalLine(benchmark::State& state) {
  const std::string line =
      R"({"k":"peek","t":48213,"n":61,"keep":0,"d":"{\"Type\": \"PlayerTick\", \"Username\": \"qH7\", \"X\": 56, \"Y\": 200}\r\n"})";
  for (auto _ : state) benchmark::DoNotOptimize(record::ParseRecordLine(line));
}
BENCHMARK(TypicalLine);

void ManyMembers(benchmark::State& state) {
  const auto members = static_cast<std::size_t>(state.range(0));
  std::string line = "{";
  for (std::size_t i = 0; i < members; ++i) line += (i == 0 ? "\"m" : ",\"m") + std::to_string(i) + "\":0";
  line += "}";
  for (auto _ : state) benchmark::DoNotOptimize(record::ParseRecordLine(line, members));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(ManyMembers)->RangeMultiplier(8)->Range(64, 128 << 10)->Complexity(benchmark::oNLogN);

}  // namespace

BENCHMARK_MAIN();

#pragma once
// Reports a benchmark's measured latencies (microseconds) as counters:
// median, p99, maximum, how many, and the machine's core count.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

namespace sonorel::bench {

inline void ReportLatencies(benchmark::State& state, std::vector<std::int64_t> values)
{
    if (values.empty())
        return;
    std::sort(values.begin(), values.end());
    auto at = [&](double q) { return double(values[std::min(values.size() - 1, std::size_t(q * values.size()))]); };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = double(values.back());
    state.counters["count"] = double(values.size());
    state.counters["cores"] = double(std::thread::hardware_concurrency());
}

}  // namespace sonorel::bench

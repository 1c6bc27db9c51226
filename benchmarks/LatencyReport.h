// The figures of a latency row: median and 90th percentile of its samples
// in milliseconds, and for every row after the reference row of the same
// run, x_reference (its median over the reference's).
#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace benchsupport {

inline double& ReferenceMedian()
{
    static double median = 0;
    return median;
}

inline void ReportLatency(benchmark::State& state, std::vector<double>& samples, bool reference = false)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    const double median = samples[samples.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["p90_ms"] = samples[samples.size() * 9 / 10];
    if (reference)
        ReferenceMedian() = median;
    else if (ReferenceMedian() > 0)
        state.counters["x_reference"] = median / ReferenceMedian();
}

} // namespace benchsupport

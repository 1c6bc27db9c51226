/*
 * Owns the sound server in main and lends it to the benchmarks through a pointer; exits with 1 if
 * it is not ready.
 */
#include "benchmarks/PulseBenchmarkMain.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
testsupport::PrivatePulse* g_pulse = nullptr;
} // namespace

// Not for static initializers: the pointer is null until main has the server ready.
testsupport::PrivatePulse& BenchmarkPulse() { return *g_pulse; }

int main(int argc, char** argv)
{
    // Must precede QApplication, which reads it when constructed; a non-empty value is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::PrivatePulse pulse(BenchmarkSinks(), {});
    if (!pulse.Ready()) {
        std::fprintf(stderr, "no sound server: %s\n", qPrintable(pulse.Error()));
        return 1;
    }
    g_pulse = &pulse;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_pulse = nullptr;
    return 0;
}

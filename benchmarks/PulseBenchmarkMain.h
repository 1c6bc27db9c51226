// The main of the benchmarks that play on a sound server of their own
// (PulseBenchmarkMain.cpp): a private PulseAudio with the null sinks the
// benchmark names, up before the first benchmark runs.
#pragma once

#include "tests/support/PrivatePulse.h"

#include <QStringList>

// The null sinks to load; each benchmark program defines it.
QStringList BenchmarkSinks();
// The sound server, while the benchmarks run.
testsupport::PrivatePulse& BenchmarkPulse();

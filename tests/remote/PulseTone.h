// Hearing a tone on a private PulseAudio: a sink's monitor recorded at
// 8 kHz, and how much of it is one frequency.
#pragma once

#include "tests/support/PrivatePulse.h"
#include "tests/support/Pty.h"

#include <QProcess>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <vector>

namespace pulsetone {

// Share of the signal's energy at one frequency (Goertzel), over the best
// 2000-sample window.
inline double BestToneShare(const std::vector<double>& x, double rate, double frequency)
{
    double best = 0;
    for (size_t at = 0; at + 2000 <= x.size(); at += 1000) {
        double mean = 0;
        for (size_t i = at; i < at + 2000; ++i)
            mean += x[i];
        mean /= 2000;
        double w = 2 * M_PI * frequency / rate, c = 2 * std::cos(w), s1 = 0, s2 = 0, energy = 0;
        for (size_t i = at; i < at + 2000; ++i) {
            double v = x[i] - mean;
            double s = v + c * s1 - s2;
            s2 = s1;
            s1 = s;
            energy += v * v;
        }
        if (energy > 0)
            best = std::max(best, 2 * (s1 * s1 + s2 * s2 - c * s1 * s2) / (2000.0 * energy));
    }
    return best;
}

// Records a sink's monitor at 8 kHz until Seconds of sound have come.
inline std::vector<double> Record(testsupport::PrivatePulse& pulse, const QString& sink, double seconds)
{
    QProcess* rec = pulse.Start("parecord", {"--raw", "--format=s16le", "--rate=8000", "--channels=1",
                                             "--device=" + sink + ".monitor", "--latency-msec=20"});
    QByteArray raw;
    const qsizetype want = qsizetype(8000 * 2 * seconds);
    testsupport::WaitUntil(
        [&] {
            raw += rec->readAllStandardOutput();
            return raw.size() >= want;
        },
        20000);
    ::kill(pid_t(rec->processId()), SIGINT);
    rec->waitForFinished(5000);
    std::vector<double> out;
    for (qsizetype i = 0; i + 1 < raw.size(); i += 2)
        out.push_back(qFromLittleEndian<qint16>(raw.constData() + i));
    return out;
}

} // namespace pulsetone

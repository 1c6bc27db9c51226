// Entity decoding of a lookup answer's text on 1 MiB of "&#" references:
// each "&" looks only a few characters ahead for its ";", so the time per
// character stays flat from 64 KiB to 1 MiB; a decoder that looked to the
// end of the text for each "&" would take hours at 1 MiB. Reference in the
// same run: the same text copied character by character into a new string,
// the least a decoder that writes its result must do. Each iteration times
// both, one after the other; `x_copy_mean` is the mean decode over the mean
// copy.
#include "logbook/QRZInterface.h"

#include <QString>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

enum Kind { kUnended = 0, kReferences = 1 };

// Size characters: "&#" without a ";" anywhere, or "&#233;" references.
QString Text(Kind kind, qsizetype size)
{
    const QString unit = kind == kUnended ? QStringLiteral("&#") : QStringLiteral("&#233;");
    QString text;
    text.reserve(size + unit.size());
    while (text.size() < size)
        text += unit;
    text.truncate(size);
    return text;
}

QString Copy(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        out += c;
    return out;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Arguments: kind (0 "&#" without ";", 1 "&#233;"), size in KiB.
void BM_DecodeEntities(benchmark::State& state)
{
    const QString text = Text(Kind(state.range(0)), state.range(1) * 1024);
    double decode = 0, copy = 0;
    qsizetype out = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const QString decoded = qrz::DecodeEntities(text);
        decode += Seconds(start);
        out = decoded.size();
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        const QString copied = Copy(text);
        copy += Seconds(start);
        benchmark::DoNotOptimize(copied.constData());
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["decoded_chars"] = double(out);
    state.counters["ns_per_char_mean"] = decode / n / double(text.size()) * 1e9;
    state.counters["copy_ms_mean"] = copy / n * 1e3;
    state.counters["x_copy_mean"] = decode / copy;
    state.SetBytesProcessed(int64_t(n) * text.size() * int64_t(sizeof(QChar)));
}
BENCHMARK(BM_DecodeEntities)
    ->ArgNames({"kind", "kib"})
    ->Args({kUnended, 64})
    ->Args({kUnended, 1024})
    ->Args({kReferences, 64})
    ->Args({kReferences, 1024})
    ->Unit(benchmark::kMillisecond);

// The reference as a row of its own, for a look at its spread.
void BM_CopyReference(benchmark::State& state)
{
    const QString text = Text(kUnended, state.range(0) * 1024);
    for (auto _ : state) {
        const QString copied = Copy(text);
        benchmark::DoNotOptimize(copied.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * int64_t(sizeof(QChar)));
}
BENCHMARK(BM_CopyReference)->ArgName("kib")->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace

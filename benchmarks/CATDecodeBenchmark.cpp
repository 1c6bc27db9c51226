// How fast the engine frames and decodes what a radio sends, over a long
// capture of answers as they arrive with auto-information on: dial turns,
// meter readings, information records, mode changes. The figure that
// matters: the share of one core the engine needs at the line's full rate.
// Reference in the same run: the bare split of the capture into answers.
#include "core/FTCATInterface.h"
#include "platform/core/ComPort.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// 38400 baud with 8 data bits and 2 stop bits: 11 bits a byte.
constexpr double kLineBytesPerSecond = 38400.0 / 11.0;

class MemoryPort : public platform::TComPort {
public:
    QByteArray Input;
    bool Open(QString* = nullptr) override { return open_ = true; }
    void Close() override { open_ = false; }
    bool Connected() const override { return open_; }
    QByteArray Read(int maxCount) override
    {
        QByteArray out = Input.left(maxCount);
        Input.remove(0, out.size());
        return out;
    }
    int InputCount() const override { return int(Input.size()); }
    bool Write(const QByteArray&) override { return open_; }
    bool SetDTR(bool) override { return false; }
    bool SetRTS(bool) override { return false; }

private:
    bool open_ = false;
};

struct Capture {
    QByteArray Text;
    int Answers = 0;
};

Capture MakeCapture(int answers)
{
    Capture c;
    auto add = [&c](const QByteArray& a) {
        c.Text += a;
        ++c.Answers;
    };
    for (int i = 0; c.Answers < answers; ++i) {
        add("SM0" + QByteArray::number(i * 7 % 256).rightJustified(3, '0') + ';');
        add("FA" + QByteArray::number(14000000 + i * 10).rightJustified(8, '0') + ';');
        if (i % 3 == 0)
            add("RM1" + QByteArray::number(i * 13 % 256).rightJustified(3, '0') + ';');
        if (i % 5 == 0)
            add("BG" + QByteArray::number(i % 200).rightJustified(3, '0') + ';');
        if (i % 7 == 0)
            add("IF0" + QByteArray::number(i % 99 + 1).rightJustified(2, '0') +
                QByteArray::number(14000000 + i * 10).rightJustified(8, '0') + "+00101030000000;");
        if (i % 11 == 0)
            add("OI001" + QByteArray::number(7000000 + i * 10).rightJustified(8, '0') + "+00000020000000;");
        if (i % 13 == 0)
            add(i % 2 ? "MD02;" : "MD03;");
        if (i % 17 == 0)
            add("FB" + QByteArray::number(7000000 + i * 10).rightJustified(8, '0') + ';');
        if (i % 19 == 0)
            add("SM1" + QByteArray::number(i % 256).rightJustified(3, '0') + ';');
        if (i % 23 == 0)
            add(i % 2 ? "TX0;" : "TX2;");
    }
    return c;
}

// The reference, timed in the same run: the capture cut at each ";" into
// answer texts, 64 bytes a read, and nothing else. Seconds of one pass.
double SplitSeconds(const QByteArray& text)
{
    const auto t0 = std::chrono::steady_clock::now();
    QByteArray pending;
    qsizetype answers = 0;
    for (qsizetype at = 0; at < text.size(); at += 64) {
        pending += text.mid(at, 64);
        qsizetype from = 0;
        for (qsizetype end = pending.indexOf(';'); end >= 0; end = pending.indexOf(';', from)) {
            const QString answer = QString::fromLatin1(pending.constData() + from, end + 1 - from);
            answers += answer.size() > 0;
            from = end + 1;
        }
        pending.remove(0, from);
    }
    benchmark::DoNotOptimize(answers);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Framing and decoding through DoRxChar, 64 bytes a read as a serial port
// hands them over. Every iteration also times one pass of the reference
// (outside the row's own time), so both see the same load:
// `x_split_mean` is the mean pass over the capture divided by the mean
// bare split of the same capture.
void BM_DecodeCapture(benchmark::State& state)
{
    const Capture capture = MakeCapture(int(state.range(0)));
    MemoryPort port;
    port.Port = QStringLiteral("/dev/bench");
    TFTCATInterface engine;
    size_t sent = 0;
    engine.OnCATCommandTX = [&sent](const QString& text) { sent += size_t(text.size()); };
    engine.OnCATCommandRX = [](const QString& text) { benchmark::DoNotOptimize(text.data()); };
    engine.SetCOMPort(&port);
    engine.SetUsingCOMPort(true);
    engine.Open();
    double decode = 0, split = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (qsizetype at = 0; at < capture.Text.size(); at += 64) {
            port.Input = capture.Text.mid(at, 64);
            engine.DoRxChar(int(port.Input.size()));
        }
        decode += Seconds(start);
        state.PauseTiming();
        split += SplitSeconds(capture.Text);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(sent);
    engine.SetCOMPort(nullptr);
    const double iterations = double(state.iterations());
    const double bytes = iterations * double(capture.Text.size());
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["answers_per_second"] =
        benchmark::Counter(iterations * capture.Answers, benchmark::Counter::kIsRate);
    // Time per byte times the line's bytes per second, in percent.
    state.counters["cpu_percent_at_38400_baud"] = 100.0 * decode * kLineBytesPerSecond / bytes;
    state.counters["x_split_mean"] = decode / split;
}
BENCHMARK(BM_DecodeCapture)->Arg(10000)->Unit(benchmark::kMillisecond);

// The dispatcher alone, one answer a call, as the remote link feeds it;
// the reference is the split of the same capture as above, timed the same
// way.
void BM_HandleAnswers(benchmark::State& state)
{
    const Capture capture = MakeCapture(int(state.range(0)));
    QStringList answers;
    for (const QByteArray& a : capture.Text.split(';'))
        if (!a.isEmpty())
            answers << QString::fromLatin1(a + ';');
    TFTCATInterface engine;
    engine.OnCATCommandTX = [](const QString& text) { benchmark::DoNotOptimize(text.data()); };
    double handle = 0, split = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const QString& a : answers)
            engine.HandleCATCommand(a);
        handle += Seconds(start);
        state.PauseTiming();
        split += SplitSeconds(capture.Text);
        state.ResumeTiming();
    }
    state.counters["answers_per_second"] =
        benchmark::Counter(double(state.iterations()) * double(answers.size()), benchmark::Counter::kIsRate);
    state.counters["x_split_mean"] = handle / split;
}
BENCHMARK(BM_HandleAnswers)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

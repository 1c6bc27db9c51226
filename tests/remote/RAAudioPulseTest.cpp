// Against a private PulseAudio daemon: real devices, real time.
#include "platform/MessageBox.h"
#include "platform/audio/WaveDeviceFactory.h"
#include "remote/GSMCodec.h"
#include "remote/RAAudio.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/Pty.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <gtest/gtest.h>

using testsupport::PrivatePulse;

namespace {

// Share of the signal's power at Frequency (Goertzel), 0..1.
double ToneShare(const std::vector<double>& x, double rate, double frequency)
{
    // Under 64 samples the share is 0, which also keeps the divisions by the sample count below
    // away from an empty vector.
    if (x.size() < 64)
        return 0;
    // The mean comes off every sample, so a constant offset counts neither as tone nor as energy.
    double mean = 0;
    for (double v : x)
        mean += v;
    mean /= double(x.size());
    // Each step feeds back the last two states with c = 2 cos w. For 440 Hz at 8000 samples a
    // second w is about 0.346 and c about 1.882.
    double w = 2 * M_PI * frequency / rate, c = 2 * std::cos(w), s1 = 0, s2 = 0, energy = 0;
    for (double v : x) {
        double s = (v - mean) + c * s1 - s2;
        s2 = s1;
        s1 = s;
        energy += (v - mean) * (v - mean);
    }
    // The squared magnitude at the frequency. A pure sine of amplitude A over N samples gives
    // about (A*N/2)^2 here and N*A*A/2 as energy, so the result below comes to 1. Silence has no
    // energy and gives 0 instead of a division by zero.
    double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return energy > 0 ? 2 * power / (double(x.size()) * energy) : 0;
}

// Channel 1 of a block in the codec's format, as numbers.
void AppendSamples(const TRACodec& codec, const QByteArray& block, std::vector<double>& out, ra::TGSMDecoder& gsm)
{
    // The decoder belongs to the caller, so that one instance sees the blocks of a stream in their
    // order. A block it refuses adds no samples.
    if (codec.IsGSM()) {
        QByteArray pcm;
        if (!gsm.Decode(reinterpret_cast<const uint8_t*>(block.constData()), int(block.size()), pcm))
            return;
        // Low byte first; the cast to int16_t restores the sign, so the bytes 00 80 become -32768.
        for (qsizetype i = 0; i + 1 < pcm.size(); i += 2)
            out.push_back(int16_t(uint8_t(pcm[i]) | (uint8_t(pcm[i + 1]) << 8)));
        return;
    }
    // One frame holds a sample of each channel, 4 bytes for 16-bit stereo. Stepping by whole
    // frames and reading at the start of each picks out channel 1.
    int frame = codec.ACMWaveFormat().nBlockAlign;
    for (qsizetype i = 0; i + frame <= block.size(); i += frame) {
        // 8-bit samples are unsigned around 128 and land in -128..127, 16-bit ones keep their full
        // range. The different scale does not matter to ToneShare, which is a ratio.
        if (codec.BitsPerSample() == 16)
            out.push_back(int16_t(uint8_t(block[i]) | (uint8_t(block[i + 1]) << 8)));
        else
            out.push_back(double(uint8_t(block[i])) - 128);
    }
}

// Waits with an event loop running, so timers and queued calls of this thread are served
// meanwhile, which a plain sleep would not do.
void RunFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// A capture on a thread of its own goes on while the main thread is held
// (a window repainting, a loaded machine): its blocks arrive meanwhile, none
// of them on the main thread, and it closes and opens again from there.
TEST(PulseCaptureThread, BlocksArriveWhileTheMainThreadIsHeld)
{
    PrivatePulse pulse({"out"}, {{"tone", 440}});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    TRAAudio audio;
    audio.AudioComponent = TAudioComponentType::actWaveIn;
    audio.PrepareOnOwnThread();
    audio.Codec().SetCodec(TCodec::PCM8);
    audio.Codec().SetBitsPerSample(8);
    audio.Codec().SetChannels(1);
    audio.Codec().SetDevice("tone");
    // Atomic because the handler counts on the capture's thread while this one reads.
    std::atomic<int> blocks{0}, onMain{0};
    QThread* const main = QThread::currentThread();
    audio.OnAudioData = [&](const uint8_t*, uint32_t) {
        ++blocks;
        if (QThread::currentThread() == main)
            ++onMain;
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        audio.Open();
        ASSERT_TRUE(audio.Active());
        RunFor(300); // the stream is up
        // Blocks of the start-up are left out, so the difference below comes from the held second
        // alone.
        const int before = blocks;
        std::this_thread::sleep_for(std::chrono::milliseconds(1000)); // no event of this thread runs
        EXPECT_GT(blocks - before, 0) << "a second of capture waited for the main thread";
        audio.Close();
        EXPECT_FALSE(audio.Active());
        // Taken once Close has returned. The 200 ms after it run this thread's events too, so a
        // block still on its way by either route would show.
        const int closed = blocks;
        RunFor(200);
        EXPECT_EQ(blocks, closed) << "blocks after the close";
    }
    EXPECT_EQ(onMain, 0);
}

struct CodecCase {
    TCodec codec;
    int bits, channels;
};

// Captures a 440 Hz sine source in each format and checks block size, byte rate and pitch.
class PulseCapture : public ::testing::TestWithParam<CodecCase> {};

TEST_P(PulseCapture, ToneSourceGivesWholeBlocksAtTheNominalRate)
{
    PrivatePulse pulse({"out"}, {{"tone", 440}});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    QStringList inputs = platform::WaveInDeviceNames();
    // The list shows the description with the device's name in brackets; SetDevice below is given
    // the bare name.
    ASSERT_TRUE(inputs.contains("Sine_source_at_440_Hz (tone)")) << inputs.join(", ").toStdString();

    const CodecCase c = GetParam();
    TRAAudio audio;
    audio.AudioComponent = TAudioComponentType::actWaveIn;
    audio.Prepare();
    audio.Codec().SetCodec(c.codec);
    audio.Codec().SetBitsPerSample(c.bits);
    audio.Codec().SetChannels(c.channels);
    audio.Codec().SetDevice("tone");
    std::vector<QByteArray> blocks;
    QElapsedTimer clock;
    qint64 firstAt = 0, lastAt = 0;
    // Each block is copied, since the checks look at the bytes long after the handler has
    // returned. The times of the first and last arrival give the span for the rate.
    audio.OnAudioData = [&](const uint8_t* d, uint32_t n) {
        if (blocks.empty())
            firstAt = clock.elapsed();
        lastAt = clock.elapsed();
        blocks.emplace_back(reinterpret_cast<const char*>(d), qsizetype(n));
    };
    QString error;
    audio.OnException = [&](const QString& t) { error = t; };
    clock.start();
    audio.Open();
    ASSERT_TRUE(audio.Active()) << error.toStdString();
    RunFor(1500);
    audio.Close();

    const uint32_t size = audio.Codec().BufferSize();
    ASSERT_GT(blocks.size(), 10u) << pulse.Log().right(3000).toStdString();
    for (const auto& b : blocks)
        ASSERT_EQ(uint32_t(b.size()), size);
    // Blocks after the first, over the time they took.
    double seconds = double(lastAt - firstAt) / 1000.0;
    // The first block was gathered before firstAt, so it does not count: 101 blocks of 80 bytes
    // arriving over one second make 100 * 80 = 8000 bytes a second. The lower bound on the time
    // avoids dividing by zero when all arrive within one millisecond.
    double rate = double(size) * double(blocks.size() - 1) / std::max(seconds, 0.001);
    double nominal = audio.Codec().ACMWaveFormat().nAvgBytesPerSec;
    // A factor of two either way leaves room for blocks delivered in bursts; the pitch is the
    // closer check of the rate.
    EXPECT_GT(rate, nominal / 2) << rate << " bytes/s";
    EXPECT_LT(rate, nominal * 2) << rate << " bytes/s";
    // And it is the tone, at its pitch (a wrong device rate moves it).
    std::vector<double> samples;
    ra::TGSMDecoder gsm;
    for (const auto& b : blocks)
        AppendSamples(audio.Codec(), b, samples, gsm);
    // The last 4000 samples, away from the start of the stream. The minimum keeps the iterator
    // from going before the beginning when there are fewer.
    std::vector<double> tail(samples.end() - std::min<size_t>(samples.size(), 4000), samples.end());
    // Samples really taken at twice the stated rate would put the tone at 220 Hz and fail here.
    EXPECT_GT(ToneShare(tail, audio.Codec().SamplesPerSec(), 440), 0.5);
}

INSTANTIATE_TEST_SUITE_P(EveryCodec, PulseCapture,
                         ::testing::Values(CodecCase{TCodec::PCM8, 8, 1}, CodecCase{TCodec::PCM11, 16, 1},
                                           CodecCase{TCodec::PCM22, 16, 2}, CodecCase{TCodec::PCM22, 8, 2},
                                           CodecCase{TCodec::GSM610_8, 16, 1}, CodecCase{TCodec::GSM610_11, 16, 1},
                                           CodecCase{TCodec::GSM610_22, 16, 1}),
                         [](const auto& info) {
                             // Bits and channels are part of the name because PCM22 occurs twice
                             // and test names must differ.
                             return CodecToString(info.param.codec).toStdString() + "_" +
                                    std::to_string(info.param.bits) + "_" + std::to_string(info.param.channels);
                         });

// A tone of Frequency in the codec's device format, Seconds long, as blocks of the codec.
std::vector<QByteArray> ToneBlocks(const TRACodec& codec, double frequency, double seconds)
{
    const int rate = int(codec.SamplesPerSec());
    const int total = int(rate * seconds);
    QByteArray pcm;
    for (int i = 0; i < total; ++i) {
        // At 0.6 of full scale nothing clips: 8-bit samples run from 52 to 204.
        double v = std::sin(2 * M_PI * frequency * i / rate) * 0.6;
        // GSM is fed 16-bit mono whatever bits and channels the codec was set to.
        int channels = codec.IsGSM() ? 1 : codec.Channels();
        for (int ch = 0; ch < channels; ++ch) {
            if (!codec.IsGSM() && codec.BitsPerSample() == 8) {
                pcm += char(uint8_t(std::lround(128 + v * 127)));
            } else {
                auto s = int16_t(std::lround(v * 32767));
                pcm += char(s & 0xFF);
                pcm += char((s >> 8) & 0xFF);
            }
        }
    }
    QByteArray coded = pcm;
    if (codec.IsGSM()) {
        coded.clear();
        ra::TGSMEncoder encoder;
        // The sample count is rounded down to a multiple of 320: 12000 samples become 11840, and
        // the rest of the tone is left off.
        encoder.Encode(reinterpret_cast<const int16_t*>(pcm.constData()), int(pcm.size() / 2) / 320 * 320, coded);
    }
    std::vector<QByteArray> blocks;
    const qsizetype size = codec.BufferSize();
    // Only full blocks are handed out; a remainder shorter than the codec's buffer is dropped.
    for (qsizetype pos = 0; pos + size <= coded.size(); pos += size)
        blocks.push_back(coded.mid(pos, size));
    return blocks;
}

// What parecord heard on the sink's monitor, 8000 samples/s mono.
std::vector<double> Heard(QProcess* recorder)
{
    ::kill(pid_t(recorder->processId()), SIGINT);
    // The output is read after the recorder has ended, so what it wrote last is included.
    recorder->waitForFinished(5000);
    QByteArray raw = recorder->readAllStandardOutput();
    std::vector<double> out;
    for (qsizetype i = 0; i + 1 < raw.size(); i += 2)
        out.push_back(int16_t(uint8_t(raw[i]) | (uint8_t(raw[i + 1]) << 8)));
    return out;
}

class PulsePlayback : public ::testing::TestWithParam<CodecCase> {};

TEST_P(PulsePlayback, PlayedToneReachesTheSinkMonitor)
{
    PrivatePulse pulse({"out"}, {});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    const CodecCase c = GetParam();
    TRAAudio audio;
    audio.AudioComponent = TAudioComponentType::actWaveOut;
    audio.Prepare();
    audio.Codec().SetCodec(c.codec);
    audio.Codec().SetBitsPerSample(c.bits);
    audio.Codec().SetChannels(c.channels);
    audio.Codec().SetBufferLength(20);
    QProcess* recorder = pulse.Start("parecord", {"--raw", "--format=s16le", "--rate=8000", "--channels=1",
                                                  "--device=out.monitor", "--latency-msec=20"});
    ASSERT_EQ(recorder->state(), QProcess::Running);
    // Recording runs before the tone starts (a busy machine starts the recorder late).
    ASSERT_TRUE(testsupport::WaitUntil([&] { return recorder->bytesAvailable() > 0; }, 10000));
    audio.Open();
    ASSERT_TRUE(audio.WaveOut()->Active());
    // As a live stream brings them: the next block when the queue runs
    // short (playback drops what would wait longer than a short delay; the
    // sound server starts once its buffer, most of that delay, is full).
    const std::vector<QByteArray> blocks = ToneBlocks(audio.Codec(), 1000, 1.5);
    // Kept outside the condition, which is called again and again: each call tops the queue up to
    // 140 ms and goes on from the block where the last one stopped.
    size_t next = 0;
    int most = 0;
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            for (; next < blocks.size() && audio.WaveOut()->QueuedMilliseconds() < 140; ++next)
                audio.Play(reinterpret_cast<const uint8_t*>(blocks[next].constData()), uint32_t(blocks[next].size()));
            // Measured right after the feeding, when the queue is at its longest.
            most = std::max(most, audio.WaveOut()->QueuedMilliseconds());
            return next == blocks.size();
        },
        5000));
    // Nothing piles up beyond what was fed: the 140 ms and the last block
    // (1.5 s of tone over the blocks' count; GSM's frames make it 40 ms).
    const int blockMs = int(1500 / blocks.size()) + 1;
    // The last block may go in just below 140 ms. With 75 blocks blockMs is 1500 / 75 + 1 = 21, so
    // up to 161 ms may wait; the added 1 makes up for the integer division.
    EXPECT_LE(most, 140 + blockMs);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return audio.BufferCount() == 0; }, 2000)) << "everything played";
    audio.Close();
    std::vector<double> heard = Heard(recorder);
    ASSERT_GT(heard.size(), 4000u);
    // The loudest stretch of 2000 samples holds the tone.
    double best = 0;
    // The windows overlap by half, so an unbroken stretch of 3000 samples fills at least one of
    // them, and silence before or after the tone does not dilute the result.
    for (size_t at = 0; at + 2000 <= heard.size(); at += 1000)
        best = std::max(best, ToneShare(std::vector<double>(heard.begin() + long(at), heard.begin() + long(at) + 2000),
                                        8000, 1000));
    EXPECT_GT(best, 0.5);
}

INSTANTIATE_TEST_SUITE_P(SomeCodecs, PulsePlayback,
                         ::testing::Values(CodecCase{TCodec::PCM8, 8, 1}, CodecCase{TCodec::PCM22, 16, 2},
                                           CodecCase{TCodec::GSM610_8, 16, 1}),
                         [](const auto& info) {
                             return CodecToString(info.param.codec).toStdString() + "_" +
                                    std::to_string(info.param.bits) + "_" + std::to_string(info.param.channels);
                         });

// The player's tone goes to the only sink, and a capture with no device named must pick it up from
// that sink's monitor.
TEST(PulseCaptureFallback, WithOnlyANullSinkCaptureRecordsItsMonitor)
{
    PrivatePulse pulse({"out"}, {});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    // No input is listed here (the only source is a monitor); number 0 is
    // past the list, the server's default.
    EXPECT_EQ(platform::WaveInDeviceNames(), QStringList{"Default input of the sound server"});

    TRAAudio player, capture;
    player.AudioComponent = TAudioComponentType::actWaveOut;
    capture.AudioComponent = TAudioComponentType::actWaveIn;
    player.Prepare();
    capture.Prepare();
    capture.Codec().SetCodec(TCodec::PCM8);
    std::vector<double> samples;
    size_t blocks = 0;
    bool wrongSize = false;
    // AppendSamples asks for a decoder, but with PCM8 it does not touch it.
    ra::TGSMDecoder unused;
    capture.OnAudioData = [&](const uint8_t* d, uint32_t n) {
        ++blocks;
        // Stays set once any block had the wrong size, so one check at the end covers all of them.
        wrongSize = wrongSize || n != capture.Codec().BufferSize();
        AppendSamples(capture.Codec(), QByteArray(reinterpret_cast<const char*>(d), qsizetype(n)), samples, unused);
    };
    QString error;
    capture.OnException = [&](const QString& t) { error = t; };
    // Capture opens before the player, so that it is already running when the tone begins.
    capture.Open();
    ASSERT_TRUE(capture.Active()) << error.toStdString();
    player.Open();
    for (const QByteArray& b : ToneBlocks(player.Codec(), 600, 1.5))
        player.Play(reinterpret_cast<const uint8_t*>(b.constData()), uint32_t(b.size()));
    // Slightly longer than the 1.5 s of tone.
    RunFor(1600);
    capture.Close();
    player.Close();
    EXPECT_GT(blocks, 50u);
    EXPECT_FALSE(wrongSize);
    double best = 0;
    for (size_t at = 0; at + 2000 <= samples.size(); at += 1000)
        best = std::max(best, ToneShare(std::vector<double>(samples.begin() + long(at), samples.begin() + long(at) + 2000),
                                        8000, 600));
    EXPECT_GT(best, 0.5);
}

} // namespace

namespace {

TEST(PulseWithoutServer, BothDevicesReportThatTheResourceDoesNotExist)
{
    QTemporaryDir dir;
    // The directory exists but holds no such socket, so connecting fails. It must be set before
    // the devices are prepared and opened.
    qputenv("PULSE_SERVER", ("unix:" + dir.path() + "/no-server").toLocal8Bit());
    std::vector<QString> boxes;
    // Takes the place of the message box: the text is kept and OK answered, so no dialog waits for
    // a user.
    platform::SetMessageAnswerer([&](const platform::MessageRequest& r) {
        boxes.push_back(r.text);
        return platform::mbOK;
    });
    TRAAudio capture, player;
    capture.AudioComponent = TAudioComponentType::actWaveIn;
    player.AudioComponent = TAudioComponentType::actWaveOut;
    capture.Prepare();
    player.Prepare();
    QString error;
    // Only the capture gets a handler. The player has none, and its failure is expected as a
    // message box.
    capture.OnException = [&](const QString& t) { error = t; };
    capture.Open();
    player.Open();
    QCoreApplication::processEvents();
    EXPECT_FALSE(capture.Active());
    EXPECT_FALSE(player.WaveOut()->Active());
    EXPECT_EQ(error, "Cannot open Audio Input Device!\n\rThe specified resource does not exist.");
    // Comparing the whole list also shows that the capture, having its handler, raised no box.
    EXPECT_EQ(boxes, std::vector<QString>{"Cannot open Audio Output Device!\n\rThe specified resource does not exist."});
    // The answerer refers to the local boxes and must be gone before they are. The variable below
    // holds for the whole process and would lead later tests to the missing server.
    platform::SetMessageAnswerer({});
    qunsetenv("PULSE_SERVER");
}

} // namespace

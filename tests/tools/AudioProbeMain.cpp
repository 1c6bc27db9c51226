// Tries the remote-audio devices and server by hand.
//   mavrotel-audioprobe devices
//   mavrotel-audioprobe loop CODEC IN OUT SECONDS
//   mavrotel-audioprobe connect HOST PORT USER PASSWORD [CODEC CHANNELS BITS]
//                       [--record FILE.wav] [--transmit FILE.wav] [--seconds N]
// CODEC is a wire name (PCM8, PCM22, GSM610_8 ...); for loop it may carry
// bits and channels: PCM22/16/2. loop captures from input IN through the
// codec and plays every block on output OUT. connect logs in to an audio
// server, records what it sends, and transmits a file between "P:1" and
// "P:0" in the codec and bits of the login, mono.
#include "platform/MessageBox.h"
#include "platform/audio/WaveDeviceFactory.h"
#include "remote/GSMCodec.h"
#include "remote/RAAudio.h"
#include "remote/RAWire.h"

#include <QCoreApplication>
#include <QFile>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>
#include <cmath>
#include <cstdio>

namespace {

// Returns the exit code 2, so that callers can write "return Usage()".
int Usage()
{
    std::fprintf(stderr, "usage: mavrotel-audioprobe devices\n"
                         "       mavrotel-audioprobe loop CODEC IN OUT SECONDS   (CODEC: PCM8, PCM22/16/2, GSM610_8 ...)\n"
                         "       mavrotel-audioprobe connect HOST PORT USER PASSWORD [CODEC CHANNELS BITS]\n"
                         "                           [--record FILE.wav] [--transmit FILE.wav] [--seconds N]\n");
    return 2;
}

// Declared ahead because Connect uses it before its definition.
bool ParseCodec(const QString& text, TRACodec& codec);

// ---- WAV files ----

struct Wave {
    int rate = 8000, channels = 1, bits = 16;
    QByteArray data;
};

// Walks the RIFF chunks and keeps the format and the sample bytes. On false, w may already be
// partly filled. A file without a data chunk still passes, with w.data left empty.
bool ReadWave(const QString& path, Wave& w)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray b = f.readAll();
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE")
        return false;
    bool fmt = false;
    for (qsizetype at = 12; at + 8 <= b.size();) {
        QByteArray id = b.mid(at, 4);
        auto size = qsizetype(qFromLittleEndian<quint32>(b.constData() + at + 4));
        // mid() stops at the end of the file, so a chunk that claims more bytes than there are
        // yields those present.
        QByteArray body = b.mid(at + 8, size);
        if (id == "fmt " && body.size() >= 16) {
            // Format tag 1 is plain PCM; a compressed WAV is refused here.
            if (qFromLittleEndian<quint16>(body.constData()) != 1)
                return false;
            w.channels = qFromLittleEndian<quint16>(body.constData() + 2);
            w.rate = int(qFromLittleEndian<quint32>(body.constData() + 4));
            w.bits = qFromLittleEndian<quint16>(body.constData() + 14);
            fmt = true;
        } else if (id == "data") {
            w.data = body;
        }
        // Chunks are padded to an even length that the size field leaves out: a 5-byte body moves
        // on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    // MonoAt relies on these limits: they keep its frame size between 1 and 4 bytes, so its loop
    // always advances.
    return fmt && (w.bits == 8 || w.bits == 16) && w.channels >= 1 && w.channels <= 2;
}

bool WriteWave(const QString& path, const Wave& w)
{
    QByteArray h;
    auto u32 = [&](quint32 v) { char c[4]; qToLittleEndian(v, c); h.append(c, 4); };
    auto u16 = [&](quint16 v) { char c[2]; qToLittleEndian(v, c); h.append(c, 2); };
    int align = w.channels * w.bits / 8;
    h += "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data header make 36, plus the samples.
    u32(quint32(36 + w.data.size()));
    h += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(quint16(w.channels));
    u32(quint32(w.rate));
    u32(quint32(w.rate * align));
    u16(quint16(align));
    u16(quint16(w.bits));
    h += "data";
    u32(quint32(w.data.size()));
    QFile f(path);
    // A short write counts as failure too, not just a file that will not open.
    return f.open(QIODevice::WriteOnly) && f.write(h + w.data) == h.size() + w.data.size();
}

// A WAV's samples as mono numbers at Rate (linear interpolation).
std::vector<double> MonoAt(const Wave& w, int rate)
{
    std::vector<double> mono;
    int frame = w.channels * w.bits / 8;
    for (qsizetype at = 0; at + frame <= w.data.size(); at += frame) {
        double sum = 0;
        for (int ch = 0; ch < w.channels; ++ch) {
            const char* p = w.data.constData() + at + ch * w.bits / 8;
            // 16-bit samples are signed and 8-bit ones unsigned around 128; both are scaled to
            // -1..1 so the rest need not know the width.
            sum += w.bits == 16 ? qFromLittleEndian<qint16>(p) / 32768.0 : (uint8_t(*p) - 128) / 128.0;
        }
        mono.push_back(sum / w.channels);
    }
    std::vector<double> out;
    if (mono.empty())
        return out;
    // Input samples per output sample: a 16000 Hz file at 8000 Hz gives 2, an 11025 Hz one about
    // 1.38.
    double step = double(w.rate) / rate;
    // The bound keeps mono[i + 1] inside the vector. At pos 2.25 the result is three quarters of
    // sample 2 and one quarter of sample 3.
    for (double pos = 0; pos + 1 < double(mono.size()); pos += step) {
        auto i = size_t(pos);
        double f = pos - double(i);
        out.push_back(mono[i] * (1 - f) + mono[i + 1] * f);
    }
    return out;
}

// ---- connect ----

int Connect(QStringList a)
{
    QString record, transmit;
    double seconds = -1;
    // Options may stand anywhere; each is taken out with its value, leaving the positional
    // arguments. After a removal i stays put, since the next argument has moved into its place. An
    // option without a value is left in and counts as positional.
    for (int i = 0; i < a.size();) {
        if ((a[i] == "--record" || a[i] == "--transmit" || a[i] == "--seconds") && i + 1 < a.size()) {
            if (a[i] == "--record")
                record = a[i + 1];
            else if (a[i] == "--transmit")
                transmit = a[i + 1];
            else
                seconds = a[i + 1].toDouble();
            a.remove(i, 2);
        } else {
            ++i;
        }
    }
    if (a.size() != 4 && a.size() != 7)
        return Usage();
    TRACodec codec; // what we ask for and send in
    if (a.size() == 7) {
        if (!ParseCodec(a[4], codec))
            return Usage();
        // The separate CHANNELS and BITS arguments override any given after a slash in the codec
        // name.
        codec.SetChannels(a[5].toInt());
        codec.SetBitsPerSample(a[6].toInt());
    }
    TRACodec playing = codec; // what the server sends, from its answer
    Wave txFile;
    if (!transmit.isEmpty() && !ReadWave(transmit, txFile)) {
        std::fprintf(stderr, "cannot read %s (PCM WAV, 8 or 16 bit)\n", qPrintable(transmit));
        return 2;
    }

    QTcpSocket socket;
    ra::TFrameReader reader;
    ra::TGSMDecoder decoder;
    Wave rx;
    bool loggedIn = false;
    int rc = 0;
    uint64_t blocks = 0;
    auto control = [&](const QString& text) { socket.write(ra::FrameControlBlock(ra::Prefix + text)); };

    // Transmit: the file in our codec and bits, mono, paced in real time.
    QTimer pacer;
    // Filled once by startTransmit and emptied by the pacer, one block a tick, with txNext as the
    // next to send.
    std::vector<QByteArray> txBlocks;
    size_t txNext = 0;
    ra::TGSMEncoder encoder;
    auto startTransmit = [&] {
        TRACodec tx;
        tx.SetCodec(codec.Codec());
        tx.SetBitsPerSample(codec.BitsPerSample());
        std::vector<double> mono = MonoAt(txFile, int(tx.SamplesPerSec()));
        QByteArray coded;
        if (tx.IsGSM()) {
            std::vector<int16_t> pcm;
            for (double v : mono)
                pcm.push_back(int16_t(std::clamp(v * 32767, -32768.0, 32767.0)));
            // Rounds the sample count down to a multiple of 320: of 1000 samples 960 are encoded
            // and the last 40 dropped.
            encoder.Encode(pcm.data(), int(pcm.size()) / 320 * 320, coded);
        } else {
            for (double v : mono) {
                if (tx.BitsPerSample() == 16) {
                    char c[2];
                    qToLittleEndian(qint16(std::clamp(v * 32767, -32768.0, 32767.0)), c);
                    coded.append(c, 2);
                } else {
                    // Back to unsigned bytes around 128: -1 becomes 1, 0 becomes 128 and 1 becomes
                    // 255.
                    coded.append(char(uint8_t(std::clamp(128 + v * 127, 0.0, 255.0))));
                }
            }
        }
        // Cuts whole blocks only, so a shorter tail is not sent. BufferSize() must be above zero
        // or the loop would not end.
        for (qsizetype at = 0; at + tx.BufferSize() <= coded.size(); at += tx.BufferSize())
            txBlocks.push_back(coded.mid(at, tx.BufferSize()));
        std::printf("transmitting %zu blocks of %u bytes (%s)\n", txBlocks.size(), tx.BufferSize(),
                    qPrintable(tx.CodecText()));
        control("P:1||");
        // Milliseconds of sound in one block: 800 bytes at 8000 bytes a second give a tick every
        // 100 ms.
        pacer.setInterval(int(1000.0 * tx.BufferSize() / tx.ACMWaveFormat().nAvgBytesPerSec));
        pacer.start();
    };
    // The tick after the last block ends the transmission, so that block gets its full interval
    // before "P:0". Without --seconds this also ends the run, half a second later so that the
    // closing message can go out.
    QObject::connect(&pacer, &QTimer::timeout, [&] {
        if (txNext < txBlocks.size()) {
            socket.write(ra::Frame(txBlocks[txNext++]));
            return;
        }
        pacer.stop();
        control("P:0||");
        std::printf("transmit done\n");
        if (seconds < 0)
            QTimer::singleShot(500, [] { QCoreApplication::quit(); });
    });

    reader.OnMessage = [&](const QByteArray& m) {
        // Length alone tells the two kinds apart: a message of exactly ControlBlockBytes is
        // control text, any other is audio.
        if (m.size() == ra::ControlBlockBytes) {
            std::optional<QString> block = ra::DecodeControlBlock(m);
            if (!block)
                return;
            std::printf("server: %s\n", qPrintable(block->trimmed()));
            if (ra::ClassifyClientBlock(*block) == ra::TClientBlock::Notice) {
                // A notice ends the run either way, but only one that comes before login makes the
                // exit code 1.
                if (!loggedIn)
                    rc = 1;
                QCoreApplication::quit();
                return;
            }
            playing.CodecRequest(*block);
            // The first control block that is not a notice counts as the login's acceptance; the
            // flag keeps later ones from starting the file again.
            if (!loggedIn) {
                loggedIn = true;
                if (!txFile.data.isEmpty())
                    startTransmit();
            }
            return;
        }
        ++blocks;
        QByteArray pcm;
        if (playing.IsGSM())
            decoder.Decode(reinterpret_cast<const uint8_t*>(m.constData()), int(m.size()), pcm);
        else
            pcm = m;
        // The recording takes its format from the latest block. GSM is stored decoded, as 16-bit
        // mono, whatever the codec's own bits and channels say.
        rx.rate = int(playing.SamplesPerSec());
        rx.channels = playing.IsGSM() ? 1 : playing.Channels();
        rx.bits = playing.IsGSM() ? 16 : playing.BitsPerSample();
        rx.data += pcm;
    };
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        // Feed passes complete messages to OnMessage. Once it reports a bad count the stream
        // cannot be followed further, so the run ends with 1.
        if (!reader.Feed(socket.readAll())) {
            std::fprintf(stderr, "bad message count from the server\n");
            QCoreApplication::exit(1);
        }
    });
    QObject::connect(&socket, &QTcpSocket::connected, [&] {
        control(QStringLiteral("U:%1||P:%2||C:%3||M:%4||B:%5||")
                    .arg(a[2], a[3], CodecToString(codec.Codec()))
                    .arg(codec.Channels())
                    .arg(codec.BitsPerSample()));
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, [&] {
        std::printf("disconnected\n");
        QCoreApplication::quit();
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, [&](QAbstractSocket::SocketError) {
        // Covers failures to connect, such as a refused port. An error while still connected is
        // left to the disconnected handler.
        if (socket.state() != QAbstractSocket::ConnectedState) {
            std::fprintf(stderr, "%s\n", qPrintable(socket.errorString()));
            QCoreApplication::exit(1);
        }
    });
    socket.connectToHost(a[0], quint16(a[1].toUInt()));
    // The limit counts from the connection attempt, not from login, and is 5 seconds when there is
    // nothing to send. With a file and no --seconds no timer is set, and the pacer ends the run.
    if (seconds >= 0 || transmit.isEmpty())
        QTimer::singleShot(int((seconds >= 0 ? seconds : 5) * 1000), [] { QCoreApplication::quit(); });
    int code = QCoreApplication::exec();
    // Still active means the run ended in mid-file, so the transmission is closed here instead of
    // by the pacer.
    if (pacer.isActive())
        control("P:0||");
    // The event loop is over, so pending bytes have to be pushed out by hand.
    socket.flush();
    socket.disconnectFromHost();
    std::printf("%llu audio blocks, %lld bytes of %d Hz %d-bit %d-channel audio\n", (unsigned long long)blocks,
                (long long)rx.data.size(), rx.rate, rx.bits, rx.channels);
    if (!record.isEmpty() && !WriteWave(record, rx)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(record));
        return 1;
    }
    // A refused login quits the loop with 0, so rc takes precedence over the loop's code.
    return rc ? rc : code;
}

// On false the codec is left unchanged. "PCM22/16/2" sets PCM22, then 16 bits, then 2 channels;
// parts left out keep the codec's present values.
bool ParseCodec(const QString& text, TRACodec& codec)
{
    QStringList parts = text.split('/');
    // A name is accepted only if it converts to a codec and back to the same text, which refuses
    // unknown names and other spellings.
    if (CodecToString(StringToCodec(parts[0])) != parts[0])
        return false;
    codec.SetCodec(StringToCodec(parts[0]));
    if (parts.size() > 1)
        codec.SetBitsPerSample(parts[1].toInt());
    if (parts.size() > 2)
        codec.SetChannels(parts[2].toInt());
    return true;
}

// The printed numbers are what Loop looks up in WaveInDevices() and WaveOutDevices(), so the name
// lists must keep the same order as those.
int Devices()
{
    std::printf("Inputs:\n");
    const QStringList ins = platform::WaveInDeviceNames();
    for (int i = 0; i < ins.size(); ++i)
        std::printf("  %d: %s\n", i, qPrintable(ins[i]));
    std::printf("Outputs:\n");
    const QStringList outs = platform::WaveOutDeviceNames();
    for (int i = 0; i < outs.size(); ++i)
        std::printf("  %d: %s\n", i, qPrintable(outs[i]));
    return 0;
}

int Loop(const QStringList& a)
{
    TRAAudio in, out;
    in.AudioComponent = TAudioComponentType::actWaveIn;
    out.AudioComponent = TAudioComponentType::actWaveOut;
    in.Prepare();
    out.Prepare();
    // Both ends get the same codec text, since captured blocks go to the output unconverted.
    if (!ParseCodec(a[0], in.Codec()) || !ParseCodec(a[0], out.Codec()))
        return Usage();
    // Numbers as "devices" prints them.
    in.Codec().SetDevice(platform::WaveInDevices().value(a[1].toInt()).Name);
    // value() gives a default entry for a number out of range, and text that is no number reads as
    // 0, the first device.
    out.Codec().SetDevice(platform::WaveOutDevices().value(a[2].toInt()).Name);
    double seconds = a[3].toDouble();
    int failures = 0;
    in.OnException = [&](const QString& t) {
        std::fprintf(stderr, "capture: %s\n", qPrintable(QString(t).replace("\n\r", " ")));
        // Counted as well as passed to exit(), which does nothing while no event loop runs: an
        // exception raised during Open still makes the result 1.
        ++failures;
        QCoreApplication::exit(1);
    };
    uint64_t bytes = 0, blocks = 0;
    in.OnAudioData = [&](const uint8_t* d, uint32_t n) {
        ++blocks;
        bytes += n;
        // The output opens on the first captured block, and again on a later one if it has stopped
        // being active.
        if (!out.WaveOut()->Active())
            out.Open();
        out.Play(d, n);
    };
    std::printf("%s: blocks of %u bytes, %u bytes/s\n", qPrintable(in.Codec().CodecText()), in.Codec().BufferSize(),
                in.Codec().ACMWaveFormat().nAvgBytesPerSec);
    in.Open();
    if (!in.Active())
        return 1;
    QTimer::singleShot(int(seconds * 1000), [] { QCoreApplication::quit(); });
    int rc = QCoreApplication::exec();
    in.Close();
    out.Close();
    // The measured rate is to be compared with the codec's bytes per second printed at the start.
    // It divides by the time asked for, not a measured one.
    std::printf("%llu blocks, %llu bytes in %.1f s (%.0f bytes/s)\n", (unsigned long long)blocks,
                (unsigned long long)bytes, seconds, bytes / seconds);
    return failures ? 1 : rc;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Messages that would open a box go to stderr and are answered with OK, so the probe never
    // waits for a click.
    platform::SetMessageAnswerer([](const platform::MessageRequest& r) {
        std::fprintf(stderr, "%s\n", qPrintable(QString(r.text).replace("\n\r", " ")));
        return platform::mbOK;
    });
    QStringList args = app.arguments().mid(1);
    if (args.value(0) == "devices")
        return Devices();
    // Loop indexes its four arguments unchecked, so the count is tested here: the word "loop" and
    // four more. Connect checks its own.
    if (args.value(0) == "loop" && args.size() == 5)
        return Loop(args.mid(1));
    if (args.value(0) == "connect")
        return Connect(args.mid(1));
    return Usage();
}

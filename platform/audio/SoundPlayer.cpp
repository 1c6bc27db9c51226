/*
 * Plays PCM WAV files on a worker thread, so that the main thread never waits for the sound
 * server. Play and Stop only leave a file name and a new generation number under FLock and wake
 * the worker. The worker reads and parses the whole file, opens a PulsePlayback and feeds it until
 * the sound has run out or its generation is no longer the current one. Troubles travel back as
 * queued calls to the main thread, where the generation is checked once more.
 */
#include "platform/audio/SoundPlayer.h"

#include "platform/audio/PulsePlayback.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QtEndian>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

// Walks the chunks after the 12-byte header, skips unknown ones and takes "fmt " and "data" in
// either order; if one is repeated, the last counts. An empty data chunk still gives a sound, with
// no samples.
std::optional<TWavSound> ReadWav(const QByteArray& File)
{
    if (File.size() < 12 || !File.startsWith("RIFF") || File.mid(8, 4) != "WAVE")
        return std::nullopt;
    std::optional<TWaveFormat> format;
    std::optional<QByteArray> data;
    for (qsizetype at = 12; at + 8 <= File.size();) {
        const QByteArray id = File.mid(at, 4);
        // Read as unsigned into 64 bits, so a size above 2 GB does not turn negative and move the
        // walk backwards.
        const qint64 size = qFromLittleEndian<quint32>(File.constData() + at + 4);
        // Cut to what the file really holds, so a file that breaks off early still yields the
        // samples it has.
        const QByteArray body = File.mid(at + 8, qsizetype(std::min<qint64>(size, File.size() - at - 8)));
        if (id == "fmt ") {
            if (body.size() < 16 || qFromLittleEndian<quint16>(body.constData()) != 1)
                return std::nullopt;
            const int channels = qFromLittleEndian<quint16>(body.constData() + 2);
            // A rate too large for an int turns negative here and is refused by the check for rate
            // <= 0.
            const int rate = int(qFromLittleEndian<quint32>(body.constData() + 4));
            const int bits = qFromLittleEndian<quint16>(body.constData() + 14);
            if (channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate <= 0)
                return std::nullopt;
            format = TWaveFormat{rate, channels, bits == 16 ? TSampleType::Int16 : TSampleType::UInt8};
        } else if (id == "data") {
            data = body;
        }
        // Chunks are padded to an even length.
        at += 8 + size + (size & 1);
    }
    if (!format || !data)
        return std::nullopt;
    QByteArray samples = *data;
    // An incomplete last frame is dropped: 1003 bytes of 16-bit stereo, 4 bytes a frame, become
    // 1000.
    samples.truncate(samples.size() - samples.size() % format->BytesPerFrame());
    return TWavSound{*format, samples};
}

namespace {

QString NotPlayedBecause(int Code)
{
    switch (Code) {
    case WaveResult::NoAnswer: return QStringLiteral("The sound server does not answer.");
    case WaveResult::NoDevice: return QStringLiteral("There is no sound server or no sound output.");
    case WaveResult::BadFormat: return QStringLiteral("Unsupported audio format.");
    default: return QStringLiteral("Unknown error raised (code #%1)").arg(Code);
    }
}

// One worker thread, woken for each file; what the main thread asks for
// last wins. The device is opened, fed and closed there, so the only
// wait on the sound server (an open, bounded) is the worker's.
class TPulseSoundPlayer final : public TSoundPlayer {
public:
    TPulseSoundPlayer() : FWorker([this] { Run(); }) {}
    ~TPulseSoundPlayer() override
    {
        {
            // Set under the lock, so the worker cannot miss it between testing its condition and
            // going to sleep. The join then lasts until the worker has left any read or open it is
            // in.
            const std::lock_guard<std::mutex> held(FLock);
            FQuit = true;
            ++FGeneration;
        }
        FWake.notify_all();
        FWorker.join();
    }

    bool Play(const QString& FileName) override
    {
        const bool there = QFileInfo(FileName).isFile();
        {
            const std::lock_guard<std::mutex> held(FLock);
            // Raised for a missing file too, so that request also ends the sound now playing.
            ++FGeneration;
            FFile = there ? FileName : QString();
        }
        FWake.notify_all();
        return there;
    }

    void Stop() override
    {
        {
            const std::lock_guard<std::mutex> held(FLock);
            ++FGeneration;
            FFile.clear();
        }
        FWake.notify_all();
    }

private:
    // The sound is fed a quarter of a second ahead.
    static constexpr int kBufferMilliseconds = 250;
    static constexpr qint64 kLargestFile = 64 * 1024 * 1024;

    bool Current(int Generation)
    {
        const std::lock_guard<std::mutex> held(FLock);
        return Generation == FGeneration && !FQuit;
    }

    // Sleeps up to Milliseconds, less when the main thread asks for something.
    void Nap(int Generation, int Milliseconds)
    {
        // The condition is tested before sleeping, so a request made since the last Current call
        // ends the nap at once.
        std::unique_lock<std::mutex> held(FLock);
        FWake.wait_for(held, std::chrono::milliseconds(Milliseconds),
                       [&] { return Generation != FGeneration || FQuit; });
    }

    void Say(int Generation, const QString& Trouble)
    {
        QMetaObject::invokeMethod(
            &FMain,
            [this, Generation, Trouble] {
                // Checked on delivery, so a message about a file replaced in the meantime is
                // dropped. Current has let go of FLock by then, and the handler may call Play or
                // Stop.
                if (Current(Generation) && OnTrouble)
                    OnTrouble(Trouble);
            },
            Qt::QueuedConnection);
    }

    void Run()
    {
        for (;;) {
            QString file;
            int generation = 0;
            {
                std::unique_lock<std::mutex> held(FLock);
                FWake.wait(held, [&] { return FQuit || !FFile.isEmpty(); });
                if (FQuit)
                    return;
                // Name and generation are taken under one lock so that they belong together.
                // Clearing the name makes each request play once.
                file = FFile;
                FFile.clear();
                generation = FGeneration;
            }
            PlayFile(file, generation);
        }
    }

    void PlayFile(const QString& FileName, int Generation)
    {
        const QString name = QFileInfo(FileName).fileName();
        QFile f(FileName);
        std::optional<TWavSound> sound;
        // The size is checked before reading, so an oversized file never gets into memory; it is
        // reported like one that cannot be opened or parsed.
        if (f.open(QIODevice::ReadOnly) && f.size() <= kLargestFile)
            sound = ReadWav(f.readAll());
        if (!sound) {
            Say(Generation, QStringLiteral("Cannot play \"%1\": not a PCM WAV file.").arg(name));
            return;
        }
        PulsePlayback out;
        const int frame = sound->Format.BytesPerFrame();
        // It starts as soon as anything is there: a file shorter than the
        // buffer plays too.
        const int code = out.Open(QString(), sound->Format,
                                  int(qint64(sound->Format.BytesPerSecond()) * kBufferMilliseconds / 1000), frame);
        if (code != WaveResult::Ok) {
            Say(Generation, QStringLiteral("Cannot play \"%1\". %2").arg(name, NotPlayedBecause(code)));
            return;
        }
        // An empty text clears an earlier trouble as soon as the device is open.
        Say(Generation, QString());
        const QByteArray& data = sound->Data;
        // A sound server that stops answering midway takes no more: the
        // file is given up its length and a few seconds after it began.
        const auto giveUp = std::chrono::steady_clock::now()
                            + std::chrono::milliseconds(qint64(data.size()) * 1000 / sound->Format.BytesPerSecond())
                            + std::chrono::seconds(3);
        qsizetype at = 0;
        while (Current(Generation) && std::chrono::steady_clock::now() < giveUp) {
            if (at < data.size()) {
                // Writes go on without a pause until the device takes nothing more, then the loop
                // naps. Once all is handed over, it waits for the queue to empty, so the end is
                // heard before Close.
                const int n = out.Write(data.constData() + at, int(std::min<qsizetype>(data.size() - at, 1 << 16)));
                at += n;
                if (n > 0)
                    continue;
            } else if (out.BytesQueued() == 0) {
                break;
            }
            Nap(Generation, 10);
        }
        out.Close();
    }

    QObject FMain;
    std::mutex FLock;
    std::condition_variable FWake;
    int FGeneration = 0;
    QString FFile;
    bool FQuit = false;
    // Declared last because the thread starts in the constructor and uses the members above at
    // once.
    std::thread FWorker;
};

} // namespace

std::unique_ptr<TSoundPlayer> CreateSoundPlayer() { return std::make_unique<TPulseSoundPlayer>(); }

} // namespace platform

// Remote audio on a private PulseAudio: the station's audio server and a
// client set up on devices named by the test, a sink's monitor recorded at
// 8 kHz, and how much of it is one frequency.
#pragma once

#include "platform/audio/WaveDeviceFactory.h"
#include "remote/CallbackForm.h"
#include "remote/DMAudioClient.h"
#include "remote/DMAudioServer.h"
#include "remote/DMServer.h"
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

// Whether the sound server lists a device of that name.
inline bool Listed(const QList<platform::TSoundDevice>& Devices, const QString& Name)
{
    return std::any_of(Devices.begin(), Devices.end(), [&](const platform::TSoundDevice& d) { return d.Name == Name; });
}

// The station's audio server on 127.0.0.1 at a free port, capturing Source
// and playing into Sink, its logins those of Control (DL1ABC, "secret");
// not opened yet. False when a device is not listed.
inline bool SetUpStation(TDMAudioServer& Server, TDMServer& Control, TCallbackForm& Router, const QString& Source,
                         const QString& Sink)
{
    Control.Users() = QStringList{"DL1ABC"};
    Control.SetPassword("secret");
    Server.SetControlServer(&Control);
    Server.ActivateServer = true;
    Server.RAServer().ServerSocket().ListenAddress = QHostAddress::LocalHost;
    Server.RAServer().ServerSocket().ListenOnFreePort = true;
    Server.RAAudioIn().Codec().SetDevice(Source);
    Server.RAAudioOut().Codec().SetDevice(Sink);
    Router.SetServerAudio(&Server.RAAudioIn(), &Server.RAAudioOut());
    Router.SetApplicationType(TApplicationType::isLocalAndRemoteServer);
    return Listed(platform::WaveInDevices(), Source) && Listed(platform::WaveOutDevices(), Sink);
}

// A client playing into Sink, with Microphone when one is named; it logs in
// to Server (opened already) as DL1ABC once Connect runs. False when a
// device is not listed.
inline bool SetUpClient(TDMAudioClient& Client, TCallbackForm& Router, TDMAudioServer& Server, const QString& Sink,
                        const QString& Microphone = QString())
{
    Router.SetClientAudio(&Client.RAAudioIn(), &Client.RAAudioOut());
    Router.SetApplicationType(TApplicationType::isRemoteClient);
    Client.RAAudioOut().Codec().SetDevice(Sink);
    Client.RAAudioIn().Codec().SetDevice(Microphone);
    Client.SetHost("127.0.0.1");
    Client.SetAudioPort(Server.RAServer().ServerSocket().ListeningPort());
    Client.SetUsername("DL1ABC");
    Client.SetPassword("secret");
    return Listed(platform::WaveOutDevices(), Sink) && (Microphone.isEmpty() || Listed(platform::WaveInDevices(), Microphone));
}

} // namespace pulsetone

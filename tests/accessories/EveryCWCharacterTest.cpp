// Every character the CW module keeps (space to Z), typed at a remote
// client, keyed by the server's keyer and echoed back: what goes on the air,
// what the station's sidetone plays of the keyer's echo, and what the
// client's echo line shows must all tell the same text. A keyer that keys
// every character and one that ignores those it does not know.
#include "accessories/CWPanel.h"
#include "accessories/CWPanelTicker.h"
#include "accessories/DataModuleCW.h"
#include "remote/DMClient.h"
#include "remote/RemoteProtocol.h"
#include "tests/remote/RemoteTestSupport.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/FakeWaveDevices.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/RemotePartnerFakes.h"
#include "tests/support/SimulatedKeyer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

struct Row {
    char ch;
    const char* code;    // as heard; empty: a pause only
    bool ignoringKeyerKnows; // the simulated keyer's own table, when it ignores the rest
};

const Row kRows[] = {
    {' ', "", true},         {'!', ".-...", false},   {'"', "", false},       {'#', "-.--.", false},
    {'$', "...-.-", false},  {'%', "...-.", false},   {'&', "-.-.-", false},  {'\'', ".-.-", false},
    {'(', "---.", false},    {')', "..--", false},    {'*', "...-.-", false}, {'+', ".-.-.", false},
    {',', "--..--", true},   {'-', "-....-", false},  {'.', ".-.-.-", true},  {'/', "-..-.", true},
    {'0', "-----", true},    {'1', ".----", true},    {'2', "..---", true},   {'3', "...--", true},
    {'4', "....-", true},    {'5', ".....", true},    {'6', "-....", true},   {'7', "--...", true},
    {'8', "---..", true},    {'9', "----.", true},    {':', "", false},       {';', "", false},
    {'<', "", false},        {'=', "-...-", true},    {'>', "", false},       {'?', "..--..", true},
    {'@', ".-.-", false},    {'A', ".-", true},       {'B', "-...", true},    {'C', "-.-.", true},
    {'D', "-..", true},      {'E', ".", true},        {'F', "..-.", true},    {'G', "--.", true},
    {'H', "....", true},     {'I', "..", true},       {'J', ".---", true},    {'K', "-.-", true},
    {'L', ".-..", true},     {'M', "--", true},       {'N', "-.", true},      {'O', "---", true},
    {'P', ".--.", true},     {'Q', "--.-", true},     {'R', ".-.", true},     {'S', "...", true},
    {'T', "-", true},        {'U', "..-", true},      {'V', "...-", true},    {'W', ".--", true},
    {'X', "-..-", true},     {'Y', "-.--", true},     {'Z', "--..", true},
};
static_assert(std::size(kRows) == 'Z' - ' ' + 1);

// At 26 WPM, the keyer's speed after opening: 9600 / 26 samples of 1/8000 s.
constexpr int kDotSamples = 369;

// The Morse a listener hears in a text: the codes of its characters with
// a pause between them; characters without a code are pauses only.
QString Morse(const QString& text)
{
    QStringList codes;
    for (QChar c : text)
        for (const Row& r : kRows)
            if (r.ch == c && *r.code)
                codes << QString::fromLatin1(r.code);
    return codes.join(u' ');
}

// What 16-bit samples sound like: a tone under two dots is ".", longer "-";
// a pause of two dots or more ends a character. Single silent samples where
// the sine crosses zero belong to the tone.
QString Heard(const QByteArray& played)
{
    const auto* s = reinterpret_cast<const int16_t*>(played.constData());
    const int n = int(played.size() / 2);
    QStringList chars;
    QString current;
    int i = 0;
    while (i < n) {
        const int pauseStart = i;
        while (i < n && s[i] == 0)
            ++i;
        if (i >= n)
            break;
        if (i - pauseStart >= 2 * kDotSamples && !current.isEmpty())
            chars << std::exchange(current, {});
        const int toneStart = i;
        while (i < n) {
            int z = i;
            while (z < n && s[z] == 0)
                ++z;
            if (z > i && z - i >= kDotSamples / 4)
                break;
            i = z < n ? z + 1 : z;
        }
        current += i - toneStart < 2 * kDotSamples ? u'.' : u'-';
    }
    if (!current.isEmpty())
        chars << current;
    return chars.join(u' ');
}

using testsupport::RecordingClient;

// The station's CW module on the simulated keyer, a serial line between
// them that delivers the keyer's bytes a millisecond later.
struct KeyedStation {
    explicit KeyedStation(TApplicationType role, int sidetoneEcho)
    {
        auto p = std::make_unique<testsupport::FakeComPort>();
        port = p.get();
        cw = std::make_unique<TDMCW>(std::move(p));
        port->Port = QStringLiteral("/dev/ttyUSB3");
        port->OnWrite = [this](const QByteArray& d) { sim.Feed(d); };
        sim.OnOutput = [this](const QByteArray& d) { pending += d; };
        cw->SetRemote(&server, nullptr);
        cw->SetSidetoneEcho(sidetoneEcho);
        cw->Open(role);
        cw->CWSidetoneOpen();
    }
    ~KeyedStation() { cw->Close(); }
    // One millisecond of the line and of the sound output.
    void Tick()
    {
        if (!pending.isEmpty())
            port->Receive(std::exchange(pending, {}));
    }

    testsupport::SimulatedKeyer sim;
    testsupport::FakeComPort* port = nullptr;
    testsupport::RecordingServer server;
    std::unique_ptr<TDMCW> cw;
    QByteArray pending;
};

class EveryCWCharacterTest : public ::testing::TestWithParam<std::tuple<Row, bool>> {
protected:
    // Plays every sound output a millisecond's worth (8 samples) per
    // millisecond, as a sound card does.
    void Run(int ms, const std::function<void()>& tick)
    {
        for (int i = 0; i < ms; ++i) {
            timers.Advance(1);
            tick();
            for (testsupport::FakeWaveOut* out : devices.Outs)
                if (out->Active())
                    out->Drain(16);
        }
        for (testsupport::FakeWaveOut* out : devices.Outs)
            for (int guard = 0; guard < 100000 && out->Active() && out->BytesQueued() > 0; ++guard)
                out->Drain(320);
    }

    testsupport::ManualTimers timers;
    testsupport::ManualClock clock;
    testsupport::FakeWaveDevices devices;
};

TEST_P(EveryCWCharacterTest, TypedAtAClientKeyedAtTheServerAndEchoedBack)
{
    const auto& [row, ignoresUnknown] = GetParam();
    const QString sent = QStringLiteral("T") + QLatin1Char(row.ch) + QStringLiteral("E");
    const QString keyed = !ignoresUnknown || row.ignoringKeyerKnows ? sent : QStringLiteral("TE");

    // The server: keyer at 26 WPM, its sidetone playing what the keyer echoes.
    KeyedStation station(TApplicationType::isLocalAndRemoteServer, 1);
    station.cw->CATConnected = [] { return true; };
    Run(1000, [&] { station.Tick(); });
    ASSERT_TRUE(station.cw->WinKey.Active());
    ASSERT_EQ(devices.Outs.size(), 1u);
    testsupport::FakeWaveOut* stationTone = devices.Outs[0];
    station.sim.SetIgnoresUnknown(ignoresUnknown);

    // The client: its sidetone plays what it sends, its echo line shows
    // what the server's keyer reports.
    remotetest::StationInMemory clientStation;
    TDMCW clientCw(std::make_unique<testsupport::FakeComPort>());
    RecordingClient link;
    clientCw.SetRemote(nullptr, &link);
    clientCw.CATConnected = [] { return true; };
    clientCw.SetSidetoneEcho(0);
    clientCw.Open(TApplicationType::isRemoteClient);
    clientCw.CWSidetoneOpen();
    ASSERT_EQ(devices.Outs.size(), 2u);
    testsupport::FakeWaveOut* clientTone = devices.Outs[1];
    TDMClient client;
    TNeighbourModules modules;
    modules.Keyer = &clientCw;
    client.SetModules(modules);
    TCWPanel panel;
    panel.SetWinKeyer(&clientCw.WinKey);
    for (const QString& line : std::exchange(station.server.Lines, {}))
        client.RemoteClientHandleInput(line);
    station.port->ClearWritten();

    clientCw.CWSendText(sent);
    ASSERT_EQ(link.Lines.size(), 1);
    // The server reads the line as its remote-control handler does.
    const remote::TServerLine line = remote::ParseServerLine(link.Lines[0]);
    ASSERT_EQ(line.Kind, remote::TServerLineKind::WK);
    station.cw->CWSendText(line.Payload);
    Run(6000, [&] {
        station.Tick();
        for (const QString& l : std::exchange(station.server.Lines, {}))
            client.RemoteClientHandleInput(l);
    });

    EXPECT_EQ(QString::fromLatin1(station.port->Written), sent) << "handed to the keyer";
    EXPECT_EQ(QString::fromLatin1(station.sim.Keyed()), keyed) << "on the air";
    EXPECT_EQ(station.cw->WinKey.TXBufferCount(), 0);
    EXPECT_EQ(Heard(stationTone->Played), Morse(keyed)) << "the station's sidetone";
    EXPECT_EQ(panel.CWEchoTicker->Caption(), keyed) << "the client's echo line";
    EXPECT_EQ(Heard(clientTone->Played), Morse(sent)) << "the client's sidetone";
}

std::string RowName(const ::testing::TestParamInfo<std::tuple<Row, bool>>& info)
{
    return "Char" + std::to_string(int(std::get<0>(info.param).ch))
        + (std::get<1>(info.param) ? "IgnoringKeyer" : "KeyingKeyer");
}

INSTANTIATE_TEST_SUITE_P(SpaceToZ, EveryCWCharacterTest,
                         ::testing::Combine(::testing::ValuesIn(kRows), ::testing::Bool()), RowName);

// Typed in the CW window's keyboard mode at a station with its own keyer:
// the prosign goes on the air as the operator hears it, whichever way the
// sidetone follows the keying, and the echo line shows it once, with the
// radio connected or not.
TEST(EveryCWCharacterKeyboardTest, ProsignTypedInTheWindowIsKeyedAsHeard)
{
    for (const auto& [echo, radio] : {std::pair{0, true}, {1, true}, {0, false}, {1, false}}) {
        SCOPED_TRACE(testing::Message() << "echo " << echo << (radio ? " radio" : " no radio"));
        testsupport::ManualTimers timers;
        testsupport::ManualClock clock;
        testsupport::FakeWaveDevices devices;
        KeyedStation station(TApplicationType::isLocal, echo);
        const bool connected = radio;
        station.cw->CATConnected = [connected] { return connected; };
        for (int i = 0; i < 1000; ++i) {
            timers.Advance(1);
            station.Tick();
        }
        ASSERT_TRUE(station.cw->WinKey.Active()) << echo;
        TCWPanel panel;
        panel.SetWinKeyer(&station.cw->WinKey);
        panel.OnSendChar = [&](QObject*, QChar c) { station.cw->CWSendChar(c); };
        panel.show();
        for (QChar c : QStringLiteral("tu + de x =")) {
            const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A')
                          : c == u'+'    ? Qt::Key_Plus
                          : c == u'='    ? Qt::Key_Equal
                                         : Qt::Key_Space;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(panel.CWSendEdit, &press);
        }
        for (int i = 0; i < 10000; ++i) {
            timers.Advance(1);
            station.Tick();
            devices.Outs[0]->Drain(16);
        }
        devices.Outs[0]->Drain();

        EXPECT_EQ(station.sim.Keyed(), QByteArray("TU + DE X ="));
        EXPECT_EQ(panel.CWEchoTicker->Caption(), QStringLiteral("TU + DE X ="));
        EXPECT_EQ(Heard(devices.Outs[0]->Played), QStringLiteral("- ..- .-.-. -.. . -..- -...-"));
    }
}

} // namespace

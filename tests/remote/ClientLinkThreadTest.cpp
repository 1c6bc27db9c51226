// The client's receive audio does not wait for the main thread: blocks that
// arrive while the main thread is held up (a window repainting, a loaded
// machine) reach the playback whole and in order, and the window still
// gets every block, on the main thread, once that runs again.
#include "remote/RAAudio.h"
#include "remote/RAClient.h"
#include "remote/RACodec.h"
#include "remote/RAWire.h"
#include "tests/remote/ClientPortListener.h"
#include "tests/support/FakeWaveDevices.h"
#include "tests/support/Pty.h"
#include "tests/support/QStringPrinter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kBlocks = 30;     // 300 ms of the station's 10 ms blocks
constexpr int kBlockBytes = 80; // PCM 8 kHz 8 bit mono

// Block k (from 1) is kBlockBytes bytes of value k.
QByteArray Block(int k) { return QByteArray(kBlockBytes, char(k)); }

// A station on a thread of its own, so that a blocked main thread does not
// hold it up. Like our server it takes the login and answers with its
// codec message; when told, it sends kBlocks blocks.
class FakeStation {
public:
    // Farewell: written in one go after the codec message, then the link closes.
    explicit FakeStation(QByteArray Farewell = {}) : farewell_(std::move(Farewell))
    {
        listener_ = remotetest::ListenForClient(port_);
        thread_ = std::thread([this] { Run(); });
    }
    ~FakeStation()
    {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }

    uint16_t Port() const { return port_; }
    void SendBlocks() { go_ = true; }

private:
    void Run()
    {
        const int c = ::accept(listener_, nullptr, nullptr);
        if (c < 0)
            return;
        char login[4 + ra::ControlBlockBytes];
        size_t got = 0;
        while (got < sizeof login) {
            const ssize_t n = ::read(c, login + got, sizeof login - got);
            if (n <= 0)
                break;
            got += size_t(n);
        }
        Write(c, ra::FrameControlBlock(TRACodec().CodecMessage()));
        if (!farewell_.isEmpty()) {
            Write(c, farewell_);
            ::close(c);
            return;
        }
        while (!go_ && !stop_)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (int k = 1; k <= kBlocks && !stop_; ++k)
            Write(c, ra::Frame(Block(k)));
        while (!stop_)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ::close(c);
    }
    static void Write(int Socket, const QByteArray& Data)
    {
        for (qsizetype done = 0; done < Data.size();) {
            const ssize_t n = ::write(Socket, Data.constData() + done, size_t(Data.size() - done));
            if (n <= 0)
                return;
            done += n;
        }
    }

    QByteArray farewell_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> go_{false}, stop_{false};
    std::thread thread_;
};

TEST(ClientLinkThread, BlocksReachThePlaybackInOrderWhileTheMainThreadIsBlocked)
{
    testsupport::FakeWaveDevices devices;
    FakeStation station;
    ASSERT_NE(station.Port(), 0);
    TRAAudio out;
    out.AudioComponent = TAudioComponentType::actWaveOut;
    out.Prepare();
    // Room for all the blocks, so none is dropped for want of it.
    out.SetLimitOverrun(40);
    TRAClient client;
    client.SetAudioOutput(&out);
    client.User = "DL1ABC";
    client.Password = "secret";
    std::vector<int> shown; // the first byte of each block the window got
    bool shownOnMainThread = true;
    client.OnDSPAudioData = [&](const uint8_t* Data, uint32_t) {
        shown.push_back(Data[0]);
        shownOnMainThread = shownOnMainThread && QThread::currentThread() == qApp->thread();
    };
    client.SetHost("127.0.0.1");
    client.SetAudioPort(station.Port());
    client.Connect();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return out.WaveOut()->Active(); }));
    testsupport::FakeWaveOut& device = *devices.Outs.at(0);

    QByteArray sent;
    for (int k = 1; k <= kBlocks; ++k)
        sent += Block(k);
    station.SendBlocks();
    // Held up for 300 ms and longer if need be: no event is handled here.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    QElapsedTimer cap;
    cap.start();
    while (device.WrittenSoFar().size() < sent.size() && cap.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const QByteArray written = device.WrittenSoFar();
    EXPECT_TRUE(written == sent) << written.size() << " of " << sent.size() << " bytes, in order or not";
    EXPECT_EQ(out.WaveOut()->Tally().Dropped, 0);
    EXPECT_TRUE(shown.empty()) << "the window's share waits for the main thread";

    ASSERT_TRUE(testsupport::WaitUntil([&] { return shown.size() >= size_t(kBlocks); }));
    std::vector<int> inOrder;
    for (int k = 1; k <= kBlocks; ++k)
        inOrder.push_back(k);
    EXPECT_EQ(shown, inOrder);
    EXPECT_TRUE(shownOnMainThread);
}

// A station that releases the PTT and shuts down at once sends both blocks
// just before it closes the link: the client reads both, whenever the close
// comes to it, and says the station shut down (not a bare "disconnected").
TEST(ClientLinkThread, TheStationsLastWordsAreReadBeforeTheClose)
{
    testsupport::FakeWaveDevices devices;
    const QByteArray farewell = ra::FrameControlBlock("REMAUD||P:0||D:the station's PTT time-out (300 s) ran out||") +
                                ra::FrameControlBlock("REMAUD||D:Server Shutdown||");
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        FakeStation station(farewell);
        ASSERT_NE(station.Port(), 0);
        TRAAudio out;
        out.AudioComponent = TAudioComponentType::actWaveOut;
        out.Prepare();
        TRAClient client;
        client.SetAudioOutput(&out);
        client.User = "DL1ABC";
        client.Password = "secret";
        QStringList messages;
        client.RAClientNetwork().OnMessage = [&](const QString& Text) { messages << Text; };
        QStringList notices;
        client.OnSoundNotice = [&](const QString& Text) { notices << Text; };
        std::vector<TConnectionStatus> states;
        client.OnConnectionStatus = [&](TConnectionStatus Value, const QString&) { states.push_back(Value); };
        client.SetHost("127.0.0.1");
        client.SetAudioPort(station.Port());
        client.Connect();
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !states.empty() && states.back() == TConnectionStatus::cConnected; }));
        // Busy until the link's thread has all of it and the close: the
        // reports wait for the main thread together.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return states.back() == TConnectionStatus::cDisconnected; }));
        EXPECT_EQ(messages, QStringList{"Server Shutdown"});
        EXPECT_EQ(notices, QStringList{"PTT released: the station's PTT time-out (300 s) ran out. Transmitting stopped."});
    }
}

} // namespace

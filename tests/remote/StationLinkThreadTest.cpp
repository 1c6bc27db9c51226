// Audio does not wait for a main thread: the station's capture reaches its
// clients and a keyer's audio reaches the station's playback while the
// station's main thread is held up, and the client's microphone reaches the
// station while the client's main thread is. Each test holds its main
// thread in a join, so no event of it runs meanwhile; the device is fed
// from the joined thread, as the sound server's thread would.
#include "remote/RAAudio.h"
#include "remote/RAClient.h"
#include "remote/RACodec.h"
#include "remote/RAServer.h"
#include "remote/RAWire.h"
#include "tests/remote/ClientPortListener.h"
#include "tests/support/FakeWaveDevices.h"
#include "tests/support/Pty.h"

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::WaitUntil;

constexpr int kBlocks = 30;
constexpr int kBlockBytes = 80; // 10 ms of PCM 8 kHz 8 bit mono

QByteArray Block(int k) { return QByteArray(kBlockBytes, char(k)); }

QByteArray Blocks()
{
    QByteArray all;
    for (int k = 1; k <= kBlocks; ++k)
        all += Block(k);
    return all;
}

// One end of a link on a plain socket, usable from any thread.
class Peer {
public:
    explicit Peer(int Socket) : socket_(Socket)
    {
        reader_.OnMessage = [this](const QByteArray& m) { messages_.push_back(m); };
    }
    ~Peer()
    {
        if (socket_ >= 0)
            ::close(socket_);
    }
    static std::unique_ptr<Peer> Connect(quint16 Port)
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(Port);
        if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(s);
            return nullptr;
        }
        return std::make_unique<Peer>(s);
    }
    void Write(const QByteArray& Data)
    {
        for (qsizetype done = 0; done < Data.size();) {
            const ssize_t n = ::send(socket_, Data.constData() + done, size_t(Data.size() - done), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            done += n;
        }
    }
    // Reads until Count messages came (or 10 s passed); all received so far.
    const std::vector<QByteArray>& Read(size_t Count)
    {
        QElapsedTimer cap;
        cap.start();
        while (messages_.size() < Count && cap.elapsed() < 10000) {
            pollfd p{socket_, POLLIN, 0};
            if (::poll(&p, 1, 100) != 1)
                continue;
            char chunk[4096];
            const ssize_t n = ::recv(socket_, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            reader_.Feed(chunk, n);
        }
        return messages_;
    }
    // The audio among the messages, joined.
    QByteArray Audio() const
    {
        QByteArray all;
        for (const QByteArray& m : messages_)
            if (m.size() != ra::ControlBlockBytes)
                all += m;
        return all;
    }

private:
    int socket_;
    ra::TFrameReader reader_;
    std::vector<QByteArray> messages_;
};

void Pcm8(TRAAudio& Audio, TAudioComponentType Kind)
{
    Audio.AudioComponent = Kind;
    if (Kind == TAudioComponentType::actWaveIn)
        Audio.PrepareOnOwnThread();
    else
        Audio.Prepare();
    Audio.Codec().SetCodec(TCodec::PCM8);
    Audio.Codec().SetBitsPerSample(8);
    Audio.Codec().SetChannels(1);
    Audio.Codec().SetBufferLength(10);
}

class StationLinkThread : public ::testing::Test {
protected:
    StationLinkThread()
    {
        Pcm8(in, TAudioComponentType::actWaveIn);
        Pcm8(out, TAudioComponentType::actWaveOut);
        out.SetLimitOverrun(40); // room for every block
        server.SetAudioInput(&in);
        server.SetAudioOutput(&out);
        server.Authentication().Users = QStringList{"DL1ABC"};
        server.Authentication().Password = "secret";
        server.ServerSocket().ListenAddress = QHostAddress::LocalHost;
        server.ServerSocket().ListenOnFreePort = true;
        server.SetActive(true);
    }
    ~StationLinkThread() override { server.SetActive(false); }

    // A client logged in, its codec message read.
    std::unique_ptr<Peer> LoggedIn()
    {
        auto peer = Peer::Connect(server.ServerSocket().ListeningPort());
        if (!peer)
            return nullptr;
        peer->Write(ra::FrameControlBlock("REMAUD||U:DL1ABC||P:secret||C:PCM8||M:1||B:8||"));
        EXPECT_TRUE(WaitUntil([&] { return server.ServerSocket().ConnectedUsersCount() == 1; }));
        EXPECT_EQ(peer->Read(1).size(), 1u);
        return peer;
    }

    testsupport::FakeWaveDevices devices;
    TRAAudio in, out;
    TRAServer server;
};

TEST_F(StationLinkThread, TheCaptureReachesTheClientWhileTheMainThreadIsHeld)
{
    auto peer = LoggedIn();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(in.Active());
    testsupport::FakeWaveIn& capture = *devices.Ins.at(0);
    std::thread device([&] {
        for (int k = 1; k <= kBlocks; ++k)
            capture.Feed(Block(k));
        peer->Read(1 + kBlocks);
    });
    device.join();
    EXPECT_TRUE(peer->Audio() == Blocks()) << peer->Audio().size() << " of " << kBlocks * kBlockBytes << " bytes";
}

TEST_F(StationLinkThread, AKeyersAudioIsPlayedWhileTheMainThreadIsHeld)
{
    auto peer = LoggedIn();
    ASSERT_TRUE(peer);
    // The first block opens the playback, on the main thread.
    peer->Write(ra::Frame(Block(0)));
    ASSERT_TRUE(WaitUntil([&] { return devices.Outs.size() == 1 && devices.Outs[0]->WrittenSoFar().size() == kBlockBytes; }));
    testsupport::FakeWaveOut& playback = *devices.Outs[0];
    std::thread keyer([&] {
        for (int k = 1; k <= kBlocks; ++k)
            peer->Write(ra::Frame(Block(k)));
        QElapsedTimer cap;
        cap.start();
        while (playback.WrittenSoFar().size() < kBlockBytes * (1 + kBlocks) && cap.elapsed() < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    keyer.join();
    const QByteArray played = playback.WrittenSoFar();
    EXPECT_TRUE(played == Block(0) + Blocks()) << played.size() << " of " << kBlockBytes * (1 + kBlocks) << " bytes";
}

// A station on a plain socket: it answers the login with its codec message
// and then only reads.
class ListeningStation {
public:
    ListeningStation()
    {
        listener_ = remotetest::ListenForClient(port_);
        thread_ = std::thread([this] {
            const int c = ::accept(listener_, nullptr, nullptr);
            if (c < 0)
                return;
            peer_ = std::make_unique<Peer>(c);
            peer_->Read(1); // the login
            peer_->Write(ra::FrameControlBlock(TRACodec().CodecMessage()));
            ready_ = true;
        });
    }
    ~ListeningStation()
    {
        ::shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable())
            thread_.join();
        ::close(listener_);
    }
    uint16_t Port() const { return port_; }
    // Once it answered the login: for one thread at a time.
    Peer* Link()
    {
        if (thread_.joinable())
            thread_.join();
        return ready_ ? peer_.get() : nullptr;
    }

private:
    int listener_ = -1;
    uint16_t port_ = 0;
    std::unique_ptr<Peer> peer_;
    std::atomic<bool> ready_{false};
    std::thread thread_;
};

TEST(ClientMicrophoneThread, TheMicrophoneReachesTheStationWhileTheMainThreadIsHeld)
{
    testsupport::FakeWaveDevices devices;
    ListeningStation station;
    ASSERT_NE(station.Port(), 0);
    TRAAudio in, out;
    Pcm8(in, TAudioComponentType::actWaveIn);
    Pcm8(out, TAudioComponentType::actWaveOut);
    TRAClient client;
    client.SetAudioInput(&in);
    client.SetAudioOutput(&out);
    client.User = "DL1ABC";
    client.Password = "secret";
    client.SetHost("127.0.0.1");
    client.SetAudioPort(station.Port());
    client.Connect();
    ASSERT_TRUE(WaitUntil([&] { return client.ConnectionStatus() == TConnectionStatus::cConnected; }));
    Peer* link = station.Link();
    ASSERT_TRUE(link);
    client.SetTransmit(true);
    ASSERT_TRUE(client.Transmit());
    testsupport::FakeWaveIn& microphone = *devices.Ins.at(0);
    std::thread device([&] {
        for (int k = 1; k <= kBlocks; ++k)
            microphone.Feed(Block(k));
        link->Read(1 + kBlocks);
    });
    device.join();
    EXPECT_TRUE(link->Audio() == Blocks()) << link->Audio().size() << " of " << kBlocks * kBlockBytes << " bytes";
    client.SetTransmit(false);
}

} // namespace

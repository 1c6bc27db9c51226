// A cluster flooding the program with 2,000 spots a second while the
// console, the spot grid and the band map are open (offscreen): each line
// goes through the telnet link, the main loop, the spot engine and the
// views as at a contest peak. The cluster runs on a thread of its own and
// keeps its pace whatever the main thread does.
//
// Figures: `last_spot_to_grid_ms`, from the moment the flood's last spot is
// written to the socket to its row at the top of the spot grid; the console
// probes (a talk line every half second), from their writing to their line
// in the console (`probe_max_ms`, `probe_median_ms`); and the share of a
// core the main thread used during the flood. Goal: the main thread keeps
// up, the last spot and every probe within 0.5 s. Reference in the same
// run: `quiet_spot_to_grid_ms`, one spot written a second after the flood,
// to its row in the same grid.
#include "benchmarks/SpotFlood.h"
#include "countrydata/DXDataFiles.h"
#include "dxcluster/DataModuleDXCluster.h"
#include "dxcluster/views/Bandmap.h"
#include "dxcluster/views/DXSpotsPanel.h"
#include "dxcluster/views/DXTelnetPanel.h"
#include "tests/support/CountryDataFixture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempFolders.h"

#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRate = 2000;       // spots a second
constexpr int kFloodLines = 12000; // six seconds
constexpr int kProbeEvery = kRate / 2;
const QString kProbe = QStringLiteral("To ALL de QX9CL: probe ");
const QString kLastCall = QStringLiteral("QX0LAST");
const QString kQuietCall = QStringLiteral("QX0QUIET");

int64_t Nanos(Clock::time_point t) { return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count(); }

double ThreadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The cluster's side: a listening socket on 127.0.0.1 and a thread that
// writes the lines at their times, noting when it wrote the ones timed.
class PacedCluster {
public:
    struct Line {
        QByteArray Bytes;
        double At = 0; // seconds after the client connected
        int Mark = -1; // index into Written, or -1
    };

    explicit PacedCluster(std::vector<Line> lines, int marks) : lines_(std::move(lines)), written_(size_t(marks))
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 1);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        for (auto& w : written_)
            w.store(0);
        thread_ = std::thread([this] { Run(); });
    }
    ~PacedCluster()
    {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    quint16 Port() const { return port_; }
    // When a marked line was written (steady clock, ns); 0 while it waits.
    int64_t Written(int mark) const { return written_[size_t(mark)].load(); }

private:
    void Run()
    {
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
            return;
        const Clock::time_point start = Clock::now();
        size_t next = 0;
        while (next < lines_.size() && !stop_) {
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            QByteArray batch;
            std::vector<int> marks;
            while (next < lines_.size() && lines_[next].At <= elapsed) {
                batch += lines_[next].Bytes;
                if (lines_[next].Mark >= 0)
                    marks.push_back(lines_[next].Mark);
                ++next;
            }
            if (!batch.isEmpty()) {
                const int64_t now = Nanos(Clock::now());
                for (int m : marks)
                    written_[size_t(m)].store(now);
                for (qsizetype sent = 0; sent < batch.size();) {
                    const ssize_t n = ::send(client, batch.constData() + sent, size_t(batch.size() - sent), MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    sent += n;
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        // The client closes first; the cluster waits for it.
        char sink[256];
        while (!stop_ && ::recv(client, sink, sizeof sink, MSG_DONTWAIT) != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ::close(client);
    }

    std::vector<Line> lines_;
    std::vector<std::atomic<int64_t>> written_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The program's side: the cluster module with its three views shown.
struct Station {
    explicit Station(quint16 port)
    {
        SetInstalledCountryDataFolder(folders.Root() + "/none");
        testsupport::CopyCountryFixture(CommonDataFolder());
        dx.Name = QStringLiteral("Flood");
        dx.Host = QStringLiteral("127.0.0.1");
        dx.Port = port;
        dx.Username = QStringLiteral("QX1AA");
        dx.UserDataFolder = folders.Root();
        dx.DXSpots.SetMyCall(QStringLiteral("F5ABC"));
        dx.DXSpots.SetMyLocator(QStringLiteral("JN18eu"));
        dx.Open();
        console.SetDXSpots(&dx.DXSpots);
        grid.SetDXSpots(&dx.DXSpots);
        map.SetDXSpots(&dx.DXSpots);
        map.SetBandA(TBand::bd20);
        map.SetFrequencyA(14025000);
        console.resize(1020, 400);
        grid.resize(1000, 480);
        map.resize(400, 800);
        for (QWidget* w : {static_cast<QWidget*>(&console), static_cast<QWidget*>(&grid), static_cast<QWidget*>(&map)})
            w->show();
        QCoreApplication::processEvents();
    }
    bool GridTopIs(const QString& call) const
    {
        const auto& rows = grid.Model->Rows();
        return !rows.empty() && rows.front().Call() == call;
    }

    testsupport::TempFolders folders;
    testsupport::ManualClock clock{QDateTime(QDate(2026, 12, 12), QTime(12, 30), Qt::UTC)};
    TDMDX dx;
    TDXTelnetPanel console;
    TDXSpotsPanel grid;
    TBandmap map;
};

// Runs the main loop until the condition holds or the deadline passes.
bool RunUntil(const std::function<bool()>& done, double seconds)
{
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    QTimer tick; // wakes the loop to look at the deadline when nothing comes
    tick.start(20);
    while (!done()) {
        if (Clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_SpotFloodThroughViews(benchmark::State& state)
{
    // Marks: the probes, then the last flood spot, then the quiet spot.
    const QStringList flood = spotflood::FloodLines(kFloodLines, 1200);
    const int probes = kFloodLines / kProbeEvery;
    const int lastMark = probes;
    const int quietMark = probes + 1;
    std::vector<PacedCluster::Line> lines;
    lines.reserve(size_t(kFloodLines) + 1);
    for (int i = 0; i < kFloodLines; ++i) {
        PacedCluster::Line l;
        l.At = 1.0 + double(i) / kRate; // a second to log in first
        if (i % kProbeEvery == kProbeEvery - 1) {
            l.Mark = i / kProbeEvery;
            l.Bytes = (kProbe + QString::number(l.Mark)).toLatin1() + "\r\n";
        } else if (i == kFloodLines - 2) {
            l.Mark = lastMark;
            l.Bytes = spotflood::SpotLine(QStringLiteral("QX2BB"), 14012.3, kLastCall, QStringLiteral("CQ"), 1229).toLatin1() + "\r\n";
        } else {
            l.Bytes = flood[i].toLatin1() + "\r\n";
        }
        lines.push_back(l);
    }
    PacedCluster::Line quiet;
    quiet.At = lines.back().At + 1.0;
    quiet.Mark = quietMark;
    quiet.Bytes = spotflood::SpotLine(QStringLiteral("QX2BB"), 14013.4, kQuietCall, QStringLiteral("CQ"), 1229).toLatin1() + "\r\n";
    lines.push_back(quiet);

    for (auto _ : state) {
        PacedCluster cluster(lines, quietMark + 1);
        Station station(cluster.Port());
        std::vector<double> probeMs;
        auto inner = station.dx.DXSpots.OnUpdateTelnetGrid;
        station.dx.DXSpots.OnUpdateTelnetGrid = [&](const QString& line, const TDXSpot& spot) {
            inner(line, spot);
            if (line.startsWith(kProbe)) {
                const int mark = line.mid(kProbe.size()).toInt();
                probeMs.push_back(double(Nanos(Clock::now()) - cluster.Written(mark)) * 1e-6);
            }
        };
        station.dx.Connect();

        if (!RunUntil([&] { return cluster.Written(0) != 0; }, 10)) {
            state.SkipWithError("the cluster never started its flood");
            return;
        }
        const double cpu0 = ThreadSeconds();
        const Clock::time_point wall0 = Clock::now();
        if (!RunUntil([&] { return cluster.Written(lastMark) != 0 && station.GridTopIs(kLastCall); }, 60)) {
            state.SkipWithError("the last spot never reached the grid");
            return;
        }
        const int64_t lastShown = Nanos(Clock::now());
        const double cpu = ThreadSeconds() - cpu0;
        const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
        if (!RunUntil([&] { return cluster.Written(quietMark) != 0 && station.GridTopIs(kQuietCall); }, 30)) {
            state.SkipWithError("the quiet spot never reached the grid");
            return;
        }
        const int64_t quietShown = Nanos(Clock::now());

        state.counters["last_spot_to_grid_ms"] = double(lastShown - cluster.Written(lastMark)) * 1e-6;
        state.counters["quiet_spot_to_grid_ms"] = double(quietShown - cluster.Written(quietMark)) * 1e-6;
        state.counters["probe_max_ms"] = probeMs.empty() ? 0 : *std::max_element(probeMs.begin(), probeMs.end());
        state.counters["probe_median_ms"] = Median(probeMs);
        state.counters["probes_seen"] = double(probeMs.size());
        state.counters["main_thread_cpu_share"] = cpu / wall;
        state.counters["dx_list"] = double(station.dx.DXSpots.SpotList.Count());
        station.dx.TelnetClient.Disconnect();
    }
}
BENCHMARK(BM_SpotFloodThroughViews)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

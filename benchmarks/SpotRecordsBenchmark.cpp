// How fast the two per-spot steps run that every cluster line goes
// through: resolving the call to its country and cleaning the comment.
// The spot engine's goal of 250,000 spots a second rests on both, so each
// must manage well over that on one core: 1,000,000 resolutions and
// 500,000 comments a second. The references: one hash probe of the whole
// upper-cased call, the least any resolution can cost, and a copy of each
// comment, the least any cleaning can cost.
#include "benchmarks/SpotFlood.h"
#include "countrydata/DXCallParser.h"
#include "countrydata/DXDataFiles.h"
#include "countrydata/DXSpot.h"
#include "tests/support/CountryDataFixture.h"
#include "tests/support/TempFolders.h"

#include <QCoreApplication>
#include <QHash>
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

namespace {

// Calls in the shapes a busy cluster carries: plain calls of the fixture's
// entities, portable and mobile ones, call-area moves, exact calls.
std::vector<QString> RealisticCalls(int count)
{
    static const char* const prefixes[] = {"DL", "F",  "G",  "GM", "I",  "IT9", "JA", "K",  "N",  "W",  "AA",
                                           "KH6", "VE", "VA", "VK", "ZL", "UA", "UA9", "RA", "SV", "EA", "4X",
                                           "OE", "PY", "LU", "ZS", "VU", "3A", "KL",  "TA", "LU", "JW", "KG4"};
    static const char* exact[] = {"N2NL/MM", "AA0EL", "2M0BDR", "3A/4Z5KJ/LH", "KG44WW"};
    std::mt19937 rng(34);
    std::vector<QString> calls;
    calls.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const int shape = int(rng() % 20);
        if (shape == 0) {
            calls.push_back(QString::fromLatin1(exact[rng() % std::size(exact)]));
            continue;
        }
        QString call = spotflood::PlainCall(rng, prefixes);
        if (shape == 1)
            call += QLatin1String("/P");
        else if (shape == 2)
            call += QLatin1String("/MM");
        else if (shape == 3)
            call += QStringLiteral("/%1").arg(rng() % 10);
        else if (shape == 4)
            call = QLatin1String("F/") + call;
        calls.push_back(call);
    }
    return calls;
}

std::vector<QString> RealisticComments()
{
    return {
        "CQ up 2",           "tnx qso 73",          "5nn tu",           "CW 14 dB 22 WPM CQ",
        "FT8 -12 dB 1234 Hz", "dlff 123",           "jo62 up 5 pse",    "UP 5!!",
        "cq dx up 5",        "rtty",                "psk 31 cq",        "TNX QSO",
        "qsx 14..5 up",      "ufb qso tnx 73",      "IOTA EU-005",      "CQ CQ CQ contest",
        "loud in jo62",      "599 in KP20",         "NIL",              "vy 73s, gl",
        "good signal on lp", "qrz?",                "new one for me",   "SSB 59 s p",
        "DXpedition QSL via LoTW", "CW 23 dB 30 WPM BEACON", "<<< QRV >>>", "wwff onff-123 nice",
    };
}

struct Fixture {
    Fixture()
    {
        SetInstalledCountryDataFolder(folders.Root() + "/none");
        testsupport::CopyCountryFixture(CommonDataFolder());
        parser.Open();
        parser.SetMyLocator("JO62qm");
    }
    testsupport::TempFolders folders;
    TDXCallParser parser;
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_FindCountry(benchmark::State& state)
{
    const std::vector<QString> calls = RealisticCalls(10000);
    const TDXCallParser& parser = Shared().parser;
    TDXSpot spot;
    size_t i = 0;
    int64_t found = 0;
    for (auto _ : state) {
        // What FindCountry reads or fills only when empty; the engine clears
        // the whole record once per line anyway.
        spot.CQZone.clear();
        spot.ITUZone.clear();
        spot.Locator.clear();
        spot.SetCall(calls[i]);
        found += parser.FindCountry(spot);
        if (++i == calls.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["resolutions_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["found_share"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_FindCountry);

// The floor: one probe of the whole upper-cased call in a hash of calls.
void BM_ReferenceHashProbe(benchmark::State& state)
{
    const std::vector<QString> calls = RealisticCalls(10000);
    QHash<QString, int> hash;
    for (size_t n = 0; n < calls.size(); n += 2)
        hash.insert(calls[n].toUpper(), int(n));
    size_t i = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        hits += hash.contains(calls[i].toUpper());
        if (++i == calls.size())
            i = 0;
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
    state.counters["probes_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReferenceHashProbe);

// Each comment varied by its figures, 100,000 of them: far more than the
// cleaner keeps in memory, so every one is cleaned afresh.
std::vector<QString> UniqueComments()
{
    const std::vector<QString> base = RealisticComments();
    std::vector<QString> out;
    out.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        out.push_back(base[size_t(i) % base.size()] + QStringLiteral(" %1").arg(i));
    return out;
}

void BM_DefineCleanComment(benchmark::State& state)
{
    const std::vector<QString> comments = UniqueComments();
    TDXSpotComment cleaner;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cleaner.DefineCleanComment(comments[i], QStringLiteral("QX1AA")));
        if (++i == comments.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["comments_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DefineCleanComment);

// The reference for the cleaner: a deep copy of each of the same comments,
// the least any cleaning that returns a new text can cost.
void BM_CopyCommentReference(benchmark::State& state)
{
    const std::vector<QString> comments = UniqueComments();
    size_t i = 0;
    for (auto _ : state) {
        const QString& c = comments[i];
        QString copy(c.constData(), c.size());
        benchmark::DoNotOptimize(copy.data_ptr().data());
        if (++i == comments.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["comments_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CopyCommentReference);

// Cleaning against copying the same 100,000 comments, timed side by side.
void BM_CleanToCopyRatio(benchmark::State& state)
{
    const std::vector<QString> comments = UniqueComments();
    TDXSpotComment cleaner;
    double ratio = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const QString& c : comments)
            benchmark::DoNotOptimize(cleaner.DefineCleanComment(c, QStringLiteral("QX1AA")));
        const auto t1 = std::chrono::steady_clock::now();
        for (const QString& c : comments) {
            QString copy(c.constData(), c.size());
            benchmark::DoNotOptimize(copy.data_ptr().data());
        }
        const auto t2 = std::chrono::steady_clock::now();
        ratio = std::chrono::duration<double>(t1 - t0).count() / std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["clean_over_copy"] = ratio;
}
BENCHMARK(BM_CleanToCopyRatio)->Iterations(5);

// Comments as a skimmer repeats them, mostly from the cleaner's memory.
void BM_DefineCleanCommentRepeated(benchmark::State& state)
{
    const std::vector<QString> comments = RealisticComments();
    TDXSpotComment cleaner;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cleaner.DefineCleanComment(comments[i], QStringLiteral("QX1AA")));
        if (++i == comments.size())
            i = 0;
    }
    state.counters["comments_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DefineCleanCommentRepeated);

// The ratio of a full resolution to the bare probe, timed side by side.
void BM_ResolutionToProbeRatio(benchmark::State& state)
{
    const std::vector<QString> calls = RealisticCalls(10000);
    QHash<QString, int> hash;
    for (size_t n = 0; n < calls.size(); n += 2)
        hash.insert(calls[n].toUpper(), int(n));
    const TDXCallParser& parser = Shared().parser;
    double ratio = 0;
    for (auto _ : state) {
        TDXSpot spot;
        const auto t0 = std::chrono::steady_clock::now();
        for (const QString& call : calls) {
            spot.CQZone.clear();
            spot.ITUZone.clear();
            spot.SetCall(call);
            benchmark::DoNotOptimize(parser.FindCountry(spot));
        }
        const auto t1 = std::chrono::steady_clock::now();
        int64_t hits = 0;
        for (const QString& call : calls)
            hits += hash.contains(call.toUpper());
        benchmark::DoNotOptimize(hits);
        const auto t2 = std::chrono::steady_clock::now();
        ratio = std::chrono::duration<double>(t1 - t0).count() / std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["resolution_over_probe"] = ratio;
}
BENCHMARK(BM_ResolutionToProbeRatio)->Iterations(20);

} // namespace

// Kill check for logbook rewrites. The parent writes two versions of a
// 10,000-QSO logbook, starts a child that saves them into one file in turn
// for ever (B first, so the file changes with the first completed rewrite),
// SIGKILLs it, and checks that the file equals the version the child's
// reports allow byte for byte and that the engine opens it with every QSO.
//
// The child reports each rewrite as it begins and ends. The parent aims its
// kills by them: some while the first rewrite runs, some after one or two
// rewrites completed, each at a random moment within one rewrite's time. A
// run fails unless both versions were found and kills landed both during a
// rewrite and after a completed one: a run in which no rewrite ever
// completed proves nothing.
//
//   mavrotel-logkillcheck [--rounds N] [--folder DIR]
//   mavrotel-logkillcheck --writer DIR      (the child)
#include "logbook/LogInterface.h"
#include "tests/support/LogbookSample.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>

namespace {

constexpr int kQSOs = 10000;

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opens a source version, then saves it as test.log whenever asked.
struct Version {
    TLogInterface log;
    Version(const QString& folder, const QString& source)
    {
        log.SetMyCall("XX1AA");
        log.LogFolder = folder;
        log.LogFileName = source;
        log.Open();
        log.LogFileName = "test.log";
    }
};

// Prints "begin X" before and "saved X <ms>" after each rewrite.
int Writer(const QString& folder)
{
    Version a(folder, "a.src"), b(folder, "b.src");
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (;;) {
        for (auto [name, version] : {std::pair{"B", &b}, std::pair{"A", &a}}) {
            std::printf("begin %s\n", name);
            std::fflush(stdout);
            QElapsedTimer took;
            took.start();
            if (!version->log.SaveLog())
                return 2;
            std::printf("saved %s %.3f\n", name, double(took.nsecsElapsed()) / 1e6);
            std::fflush(stdout);
        }
    }
}

// What the child said so far.
struct Progress {
    int Saved = 0;
    QByteArray LastSaved;  // version of the last completed rewrite
    QByteArray InProgress; // version being written; empty between rewrites
    double LongestMs = 0;

    void Read(QProcess& child)
    {
        while (child.canReadLine()) {
            const QList<QByteArray> words = child.readLine().trimmed().split(' ');
            if (words.value(0) == "begin") {
                InProgress = words.value(1);
            } else if (words.value(0) == "saved") {
                ++Saved;
                LastSaved = words.value(1);
                InProgress.clear();
                LongestMs = std::max(LongestMs, words.value(2).toDouble());
            }
        }
    }
};

int Parent(int rounds, QString folder)
{
    QTemporaryDir temp;
    if (folder.isEmpty())
        folder = temp.path();
    QDir().mkpath(folder);
    const QStringList linesA = testsupport::SampleQSOLines(kQSOs, 1);
    QStringList linesB = linesA;
    for (QString& l : linesB)
        l.replace(";59;", ";57;"); // same count, other bytes
    const QByteArray a = testsupport::SampleLogbookFile(linesA);
    const QByteArray b = testsupport::SampleLogbookFile(linesB);
    const QString path = QDir(folder).filePath("test.log");
    if (a == b || !WriteBytes(QDir(folder).filePath("a.src"), a) || !WriteBytes(QDir(folder).filePath("b.src"), b) ||
        !WriteBytes(path, a)) {
        std::fprintf(stderr, "cannot write two versions into %s\n", qPrintable(folder));
        return 1;
    }

    std::mt19937 rng(std::random_device{}());
    std::uniform_real_distribution<double> share(0.0, 1.0);
    double rewriteMs = 0; // the longest rewrite the child reported
    int sawA = 0, sawB = 0, during = 0, after = 0;
    QByteArray onDisk = "A"; // what the file held when the round began
    for (int round = 1; round <= rounds; ++round) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--writer", folder});
        if (!child.waitForStarted() || !child.waitForReadyRead(30000) || !child.canReadLine() ||
            child.readLine().trimmed() != "ready") {
            std::fprintf(stderr, "round %d: writer did not start\n", round);
            return 1;
        }
        // The first round waits for a completed rewrite, so the time one
        // takes is known; then the rounds aim at 0, 1 and 2 completed ones.
        const int completed = round == 1 ? 1 : round % 3;
        Progress progress;
        while (progress.Saved < completed) {
            if (!child.waitForReadyRead(30000)) {
                std::fprintf(stderr, "round %d: the writer completed no rewrite\n", round);
                return 1;
            }
            progress.Read(child);
        }
        rewriteMs = std::max(rewriteMs, progress.LongestMs);
        // A random moment within one rewrite's time; nothing is timed.
        const double waitMs = share(rng) * (rewriteMs > 0 ? rewriteMs : 50.0);
        QThread::usleep(static_cast<unsigned long>(waitMs * 1000));
        child.kill(); // SIGKILL
        child.waitForFinished();
        progress.Read(child);

        // The file holds the last completed rewrite (before any, what the
        // round found: a kill after a rename leaves B as well as A), or the
        // one under way when the kill came after its rename.
        const QByteArray before = progress.Saved > 0 ? progress.LastSaved : onDisk;
        QByteArrayList allowed{before};
        if (!progress.InProgress.isEmpty())
            allowed << progress.InProgress;
        const QByteArray now = ReadBytes(path);
        const QByteArray found = now == a ? "A" : now == b ? "B" : "";
        if (found.isEmpty()) {
            std::fprintf(stderr, "round %d: the file is neither version (%lld bytes)\n", round,
                         static_cast<long long>(now.size()));
            return 1;
        }
        if (!allowed.contains(found)) {
            std::fprintf(stderr, "round %d: the file is version %s, but the last completed rewrite wrote %s\n", round,
                         found.constData(), before.constData());
            return 1;
        }
        (found == "A" ? sawA : sawB)++;
        onDisk = found;
        during += !progress.InProgress.isEmpty();
        after += progress.Saved > 0;

        TLogInterface check;
        check.SetMyCall("XX1AA");
        check.LogFolder = folder;
        check.LogFileName = "test.log";
        if (!check.Open() || int(check.LogBook().size()) != linesA.size() || !check.LoadProblems().isEmpty()) {
            std::fprintf(stderr, "round %d: the engine did not read the file whole\n", round);
            return 1;
        }
    }
    const int leftovers = int(QDir(folder).entryList({".test.log*.tmp"}, QDir::Files | QDir::Hidden).size());
    std::printf("%d kills: version A %d times, version B %d times, every file whole; %d during a rewrite, "
                "%d after a completed one (a rewrite takes up to %.1f ms); %d temporary files left by kills\n",
                rounds, sawA, sawB, during, after, rewriteMs, leftovers);
    if (sawA == 0 || sawB == 0 || during == 0 || after == 0) {
        std::fprintf(stderr, "not shown: a kill check needs both versions found and kills during and after a "
                             "rewrite (more rounds?)\n");
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption rounds("rounds", "Kills to make.", "N", "200");
    QCommandLineOption folder("folder", "Folder to work in (a temporary one otherwise).", "DIR");
    QCommandLineOption writer("writer", "Run as the child that rewrites.", "DIR");
    parser.addOptions({rounds, folder, writer});
    parser.addHelpOption();
    parser.process(app);
    if (parser.isSet(writer))
        return Writer(parser.value(writer));
    return Parent(parser.value(rounds).toInt(), parser.value(folder));
}

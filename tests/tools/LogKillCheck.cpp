// Kill check for logbook rewrites. The parent writes two versions of a
// 10,000-QSO logbook, starts a child that saves them into one file in turn
// for ever, SIGKILLs it at a random moment, and checks that the file equals
// one version byte for byte and that the engine opens it with every QSO.
//
//   mavrotel-logkillcheck [--rounds N] [--folder DIR]
//   mavrotel-logkillcheck --writer DIR      (the child)
#include "logbook/LogInterface.h"
#include "tests/support/LogbookSample.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <random>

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

int Writer(const QString& folder)
{
    Version a(folder, "a.src"), b(folder, "b.src");
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (;;) {
        if (!a.log.SaveLog() || !b.log.SaveLog())
            return 2;
    }
}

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
    if (!WriteBytes(QDir(folder).filePath("a.src"), a) || !WriteBytes(QDir(folder).filePath("b.src"), b) ||
        !WriteBytes(path, a)) {
        std::fprintf(stderr, "cannot write into %s\n", qPrintable(folder));
        return 1;
    }

    std::mt19937 rng(std::random_device{}());
    std::uniform_int_distribution<int> delay(0, 60);
    int sawA = 0, sawB = 0;
    for (int round = 1; round <= rounds; ++round) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--writer", folder});
        if (!child.waitForStarted() || !child.waitForReadyRead(30000)) {
            std::fprintf(stderr, "round %d: writer did not start\n", round);
            return 1;
        }
        // The moment of the kill is what is random here; nothing is timed.
        QThread::msleep(delay(rng));
        child.kill(); // SIGKILL
        child.waitForFinished();

        const QByteArray now = ReadBytes(path);
        if (now == a)
            ++sawA;
        else if (now == b)
            ++sawB;
        else {
            std::fprintf(stderr, "round %d: the file is neither version (%lld bytes)\n", round,
                         static_cast<long long>(now.size()));
            return 1;
        }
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
    std::printf("%d kills: version A %d times, version B %d times, every file whole; %d temporary files left by kills\n",
                rounds, sawA, sawB, leftovers);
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

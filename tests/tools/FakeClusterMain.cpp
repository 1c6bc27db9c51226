// mavrotel-fakecluster [--port N] [--rate LINES_PER_SECOND] [--around KHZ]
// [SPOTFILE]: a DX
// cluster on 127.0.0.1 that logs anyone in, greets them, answers SH/DX and
// SH/WWV, and replays the spot file (or a few built-in lines) round and
// round at the given rate. Prints the port it listens on. --around puts
// twenty spots of different stations around a frequency in place of the
// built-in lines, the first exactly on it.
#include "tests/support/FakeCluster.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

namespace {

const char* const kUsage =
    "usage: mavrotel-fakecluster [--port N] [--rate LINES_PER_SECOND] [--around KHZ] [SPOTFILE]\n"
    "A DX cluster on 127.0.0.1 that logs anyone in, answers SH/DX and SH/WWV and\n"
    "replays the spot file (or a few built-in spots) round and round. Prints the\n"
    "port it listens on.\n"
    "  --port N      listen on this port (default: a free one)\n"
    "  --rate N      lines a second (default 2)\n"
    "  --around KHZ  twenty spots around this frequency instead of the built-in ones\n"
    "  -h, --help    show this text\n";

// Returns the exit status for a wrong command line, so that main can leave with "return
// Usage(...)"; files and ports that fail give 1 instead.
int Usage(const QString& why)
{
    std::fprintf(stderr, "mavrotel-fakecluster: %s\n%s", why.toLocal8Bit().constData(), kUsage);
    return 2;
}

// A few lines in the cluster's shapes, stamped with the time now.
QStringList BuiltInLines()
{
    // Taken once when the lines are built: a line keeps this time however often it is replayed.
    const QString hhmm = QDateTime::currentDateTimeUtc().toString(QStringLiteral("hhmm"));
    // Builds fixed columns: 14 for the spotter, 12 for the frequency set to the right, 2 blanks,
    // 13 for the call and 31 for the comment make 72 characters. "DX de QX2BB-#:" just fills its
    // 14; a longer spotter would push the rest along.
    auto spot = [&](const char* spotter, const char* khz, const char* call, const char* comment) {
        QString line = QStringLiteral("DX de %1:").arg(QLatin1String(spotter)).leftJustified(14, u' ');
        line += QString::fromLatin1(khz).rightJustified(12, u' ');
        line += QStringLiteral("  ") + QString::fromLatin1(call).leftJustified(13, u' ');
        line += QString::fromLatin1(comment).leftJustified(31, u' ');
        // The cut to 70 keeps the time in the same place even after a long comment; with four
        // digits and the Z the line is 75 characters.
        return line.left(70).leftJustified(70, u' ') + hhmm + u'Z';
    };
    // The WWV line carries the hour alone: at 1437 it says <14>.
    return {
        spot("QX1AA", "14025.0", "VK2ABC", "CQ up 2"),
        spot("QX2BB-#", "7003.5", "JA1XYZ", "CW 24 dB 28 WPM CQ"),
        QStringLiteral("WWV de QX9CL <%1>:   SFI=150, A=8, K=2, No Storms -> No Storms").arg(hhmm.left(2)),
        spot("QX3CC", "21074.0", "ZS6ABC", "FT8 -10 dB"),
        spot("QX4DD", "3525.0", "W1AW", "up 1 tnx qso"),
        spot("QX5EE", "28495.0", "LU1ABC", "ssb 59 in jo62"),
    };
}

// Twenty spots of one band around a frequency, stamped now.
QStringList SpotsAround(double khz)
{
    // One call for each turn of the loop below, which counts to 20 by itself; change both
    // together.
    static const char* const calls[] = {"VK2ABC", "JA1ABC", "W1AW",   "ZS6ABC", "LU1ABC", "DL1ABC", "F5ABC",
                                        "G4ABC",  "UA3ABC", "PY2ABC", "VE3ABC", "I2ABC",  "EA3ABC", "OH2ABC",
                                        "SM5ABC", "K1ABC",  "ZL2ABC", "HB9ABC", "OK1ABC", "SP5ABC"};
    const QString hhmm = QDateTime::currentDateTimeUtc().toString(QStringLiteral("hhmm"));
    QStringList lines;
    for (int i = 0; i < 20; ++i) {
        // Even turns go below the frequency and odd ones above, 0.7 kHz further each time. Around
        // 14025 that gives 14025.0, 14025.7, 14023.6, 14027.1 and so on, from 14012.4 up to
        // 14038.3.
        const double offset = (i % 2 ? 1 : -1) * 0.7 * i;
        // The spotters run from QX1AA to QX9AA and then start again, so neighbouring lines have
        // different ones.
        QString line = QStringLiteral("DX de QX%1AA:").arg(i % 9 + 1).leftJustified(14, u' ');
        line += QString::number(khz + offset, 'f', 1).rightJustified(12, u' ');
        line += QStringLiteral("  ") + QString::fromLatin1(calls[i]).leftJustified(13, u' ');
        line += QStringLiteral("CW %1 dB").arg(10 + i).leftJustified(31, u' ');
        // Same columns as in BuiltInLines, with the time from column 71 on.
        lines << line.left(70).leftJustified(70, u' ') + hhmm + u'Z';
    }
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    quint16 port = 0;
    int rate = 2;
    QString file;
    double around = 0;
    // Looked for in the whole list before anything else is read, so help wins even where the rest
    // is wrong, as in "--rate --help".
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        // Checking for a missing value here lets the branches below call takeFirst, which must not
        // be used on an empty list.
        const bool valued = a == QLatin1String("--port") || a == QLatin1String("--rate") || a == QLatin1String("--around");
        if (valued && args.isEmpty())
            return Usage(QStringLiteral("%1 needs a value").arg(a));
        bool ok = true;
        if (a == QLatin1String("--port")) {
            const uint value = args.takeFirst().toUInt(&ok);
            // The range is checked before the cast, as quint16 would turn 65536 into 0 and quietly
            // pick a free port.
            if (!ok || value > 65535)
                return Usage(QStringLiteral("--port needs a port number (0 for a free one)"));
            port = quint16(value);
        } else if (a == QLatin1String("--rate")) {
            rate = args.takeFirst().toInt(&ok);
            if (!ok || rate <= 0)
                return Usage(QStringLiteral("--rate needs a number of lines above 0"));
        } else if (a == QLatin1String("--around")) {
            around = args.takeFirst().toDouble(&ok);
            // Zero has to be refused, because 0 in "around" means further down that the option was
            // not given.
            if (!ok || around <= 0)
                return Usage(QStringLiteral("--around needs a frequency in kHz"));
        } else if (a.startsWith(u'-')) {
            // Comes after the known options, so a mistyped one is not taken for a file name. A
            // file whose name begins with a dash can be given as ./-name.
            return Usage(QStringLiteral("unknown option %1").arg(a));
        } else if (!file.isEmpty()) {
            return Usage(QStringLiteral("one spot file only"));
        } else {
            file = a;
        }
    }
    QStringList lines;
    // A spot file goes before --around when both are given; the built-in lines are used only
    // without either.
    if (!file.isEmpty()) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", file.toLocal8Bit().constData());
            return 1;
        }
        // Splitting at the line feed and dropping carriage returns takes files with either kind of
        // line end; blank lines are not replayed.
        for (const QByteArray& l : f.readAll().split('\n'))
            if (!l.trimmed().isEmpty())
                lines << QString::fromLatin1(l).remove(u'\r');
    } else if (around > 0) {
        lines = SpotsAround(around);
    } else {
        lines = BuiltInLines();
    }
    testsupport::FakeCluster cluster;
    // These answers are fixed text, dates included, unlike the replayed spots that are stamped at
    // the start.
    cluster.ShowWWV = {QStringLiteral("12-Dec-2026 21   150   8   2 No Storms <QX9CL>")};
    cluster.ShowDX = {QStringLiteral("14025.0 VK2ABC 12-Dec-2026 1200Z CQ up 2 <QX1AA>")};
    if (!cluster.Listen(port)) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", unsigned(port));
        return 1;
    }
    // Port() is asked after Listen, since with port 0 the number is not known before. The flush
    // matters when a script reads it through a pipe: the text could otherwise stay in the buffer
    // while exec runs.
    std::printf("%u\n", unsigned(cluster.Port()));
    std::fflush(stdout);
    QObject::connect(&cluster, &QObject::destroyed, &app, &QCoreApplication::quit);
    // Replay starts with the first client and goes on for every later one.
    QTimer* start = new QTimer(&app);
    // The references to cluster, lines and rate stay good because exec runs inside main, while
    // these locals exist.
    QObject::connect(start, &QTimer::timeout, [&] {
        // Looks every 200 ms until there is a client and no replay is under way, then starts the
        // replay once and stops the timer.
        if (cluster.Clients() > 0 && cluster.ReplayDone()) {
            cluster.Replay(lines, rate);
            start->stop();
        }
    });
    start->start(200);
    return app.exec();
}

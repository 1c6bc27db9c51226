// A simulated CW keyer on a pseudo-terminal, for trying the station program
// without one: it prints the device to enter as the keyer's port, keys what
// the program sends (printing each character as it is keyed), and reads pot
// moves from standard input, one speed in WPM per line. With
// --ignore-unknown it drops characters it has no code for, as a keyer that
// does not know them (it echoes nothing for them); with --link the device
// is reached through PATH, which stays the same when the keyer is stopped
// and started again (as a keyer unplugged and plugged in again).
//   mavrotel-simkeyer [--ignore-unknown] [--link PATH]
#include "tests/support/SimulatedKeyer.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

const char* const kUsage =
    "usage: mavrotel-simkeyer [--ignore-unknown] [--link PATH]\n"
    "A simulated CW keyer on a pseudo-terminal: prints the device to use as the\n"
    "keyer's port, then each character as it is keyed; host mode and speed\n"
    "commands go to standard error. Each line typed on standard input moves the\n"
    "speed pot to that many WPM.\n"
    "  --ignore-unknown  drop characters without a code, echoing nothing for them\n"
    "  --link PATH       make PATH a link to the device and print PATH instead; the\n"
    "                    link is replaced when the keyer starts again, removed when\n"
    "                    it stops (as the keyer unplugged)\n"
    "  -h, --help        show this text\n";

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const bool ignoreUnknown = args.removeAll(QStringLiteral("--ignore-unknown")) > 0;
    QString link;
    if (const qsizetype at = args.indexOf(QStringLiteral("--link")); at >= 0) {
        if (at + 1 >= args.size() || args.at(at + 1).isEmpty()) {
            std::fprintf(stderr, "mavrotel-simkeyer: --link needs a path\n%s", kUsage);
            return 2;
        }
        link = args.at(at + 1);
        args.remove(at, 2);
    }
    if (!args.isEmpty()) {
        std::fprintf(stderr, "mavrotel-simkeyer: unknown argument %s\n%s", args.first().toLocal8Bit().constData(),
                     kUsage);
        return 2;
    }
    QTextStream out(stdout), err(stderr);
    testsupport::SimulatedKeyer keyer;
    keyer.SetIgnoresUnknown(ignoreUnknown);
    QString error;
    if (!keyer.OpenPty(&error, link)) {
        err << (link.isEmpty() ? "cannot open a pseudo-terminal: " : "cannot link the pseudo-terminal: ") << error
            << "\n";
        return 1;
    }
    out << keyer.PortName() << "\n";
    out.flush();
    keyer.OnKeyed = [&out](char ch) {
        out << ch;
        out.flush();
    };
    keyer.OnHostMode = [&err, &keyer](bool open) {
        if (open)
            err << "host open\n";
        else
            err << "host closed (mode register " << keyer.ModeRegister() << ", speed " << keyer.Speed() << " WPM)\n";
        err.flush();
    };
    keyer.OnSpeedCommand = [&err](int wpm) {
        err << "speed command " << wpm << (wpm == 0 ? " (the pot decides)" : " WPM") << "\n";
        err.flush();
    };
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray line;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false); // end of input: keep keying
            return;
        }
        line.append(buffer, int(n));
        int end;
        while ((end = line.indexOf('\n')) >= 0) {
            bool ok = false;
            const int wpm = line.left(end).trimmed().toInt(&ok);
            line.remove(0, end + 1);
            if (ok) {
                keyer.SetPot(wpm);
                err << "pot at " << keyer.Speed() << " WPM\n";
                err.flush();
            }
        }
    });
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    return app.exec();
}

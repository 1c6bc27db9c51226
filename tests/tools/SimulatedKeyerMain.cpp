// A simulated CW keyer on a pseudo-terminal, for trying the station program
// without one: it prints the device to enter as the keyer's port, keys what
// the program sends (printing each character as it is keyed), and reads pot
// moves from standard input, one speed in WPM per line. With
// --ignore-unknown it drops characters it has no code for, as a keyer that
// does not know them (it echoes nothing for them).
//   mavrotel-simkeyer [--ignore-unknown]
#include "tests/support/SimulatedKeyer.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    testsupport::SimulatedKeyer keyer;
    keyer.SetIgnoresUnknown(app.arguments().contains(QStringLiteral("--ignore-unknown")));
    QString error;
    if (!keyer.OpenPty(&error)) {
        err << "cannot open a pseudo-terminal: " << error << "\n";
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

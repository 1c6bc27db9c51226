// A simulated radio on a pseudo-terminal, for trying the station program
// without a radio: it prints the device to enter as the radio's port and
// answers until it is stopped.
//   mavrotel-simradio [--log] [--link PATH] [FT2000|FT2000D|FT950|FTDX5000]
// With --log every command the radio receives is printed on its own line;
// with --link the device is reached through PATH, which stays the same when
// the radio is stopped and started again (as an adapter pulled and put back).
#include "tests/support/SimulatedRadio.h"

#include <QCoreApplication>
#include <QTextStream>
#include <csignal>
#include <cstdio>

namespace {

const char* const kUsage =
    "usage: mavrotel-simradio [--log] [--link PATH] [FT2000|FT2000D|FT950|FTDX5000]\n"
    "A simulated radio (FT2000 when no model is named) on a pseudo-terminal:\n"
    "prints the device to type as the radio's port, then answers until stopped.\n"
    "  --log        print every command the radio receives on its own line\n"
    "  --link PATH  make PATH a link to the device and print PATH instead; the\n"
    "               link is replaced when the radio starts again, removed when\n"
    "               it stops\n"
    "  -h, --help   show this text\n";

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const bool log = args.removeAll(QStringLiteral("--log")) > 0;
    QString link;
    if (const qsizetype at = args.indexOf(QStringLiteral("--link")); at >= 0) {
        if (at + 1 >= args.size() || args.at(at + 1).isEmpty()) {
            std::fprintf(stderr, "mavrotel-simradio: --link needs a path\n%s", kUsage);
            return 2;
        }
        link = args.at(at + 1);
        args.remove(at, 2);
    }
    for (const QString& a : args)
        if (a.startsWith(u'-')) {
            std::fprintf(stderr, "mavrotel-simradio: unknown option %s\n%s", a.toLocal8Bit().constData(), kUsage);
            return 2;
        }
    if (args.size() > 1) {
        std::fprintf(stderr, "mavrotel-simradio: one model only\n%s", kUsage);
        return 2;
    }
    const QString name = args.isEmpty() ? QStringLiteral("FT2000") : args.first().toUpper();
    const struct {
        const char* name;
        TTransceiver model;
    } models[] = {{"FT2000", TTransceiver::FT2000}, {"FT2000D", TTransceiver::FT2000D},
                  {"FT950", TTransceiver::FT950}, {"FTDX5000", TTransceiver::FTDX5000}};
    const auto* found = std::find_if(std::begin(models), std::end(models),
                                     [&](const auto& m) { return name == QLatin1String(m.name); });
    QTextStream out(stdout), err(stderr);
    if (found == std::end(models)) {
        err << "unknown model " << name << "; use FT2000, FT2000D, FT950 or FTDX5000\n";
        return 2;
    }
    testsupport::SimulatedRadio radio(found->model);
    radio.SetPowerOn(true);
    QString error;
    if (!radio.OpenPty(&error, link)) {
        err << (link.isEmpty() ? "cannot open a pseudo-terminal: " : "cannot link the pseudo-terminal: ") << error
            << "\n";
        return 1;
    }
    out << radio.PortName() << "\n";
    out.flush();
    if (log)
        radio.OnReceived = [&out](const QByteArray& command) {
            out << command << "\n";
            out.flush();
        };
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    return app.exec();
}

// A simulated radio on a pseudo-terminal, for trying the station program
// without a radio: it prints the device to enter as the radio's port and
// answers until it is stopped.
//   mavrotel-simradio [FT2000|FT2000D|FT950|FTDX5000]
#include "tests/support/SimulatedRadio.h"

#include <QCoreApplication>
#include <QTextStream>
#include <csignal>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString name = argc > 1 ? QString::fromLatin1(argv[1]).toUpper() : QStringLiteral("FT2000");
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
    if (!radio.OpenPty(&error)) {
        err << "cannot open a pseudo-terminal: " << error << "\n";
        return 1;
    }
    out << radio.PortName() << "\n";
    out.flush();
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    return app.exec();
}

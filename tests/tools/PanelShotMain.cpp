// Draws each model's front panel offscreen, at its design size, with a
// radio state that lights most of its display, into PNG files: for looking
// at the readouts without a radio or a screen.
//   mavrotel-panelshot OUTPUT-FOLDER
#include "core/FTCATCommands.h"
#include "core/FTCATInterface.h"
#include "panels/FTTransceiverPanel.h"
#include "panels/FTTransceiverPanelBase.h"
#include "tests/support/LitRadioState.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (TTransceiver model : {TTransceiver::FT2000, TTransceiver::FT950, TTransceiver::FTDX5000}) {
        TFTCATInterface engine;
        panels::TFTTransceiverPanel host;
        host.SetFTCATInterface(&engine);
        engine.SetTransceiver(model);
        host.SetTransceiver(model);
        testsupport::ReportLitState(engine);
        host.show();
        QCoreApplication::processEvents();
        const QString file = out.filePath(QLatin1String(cat::Traits(model).Name) + QStringLiteral(".png"));
        if (!host.grab().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));
    }
    return 0;
}

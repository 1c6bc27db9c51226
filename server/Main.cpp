#include "core/modules/DataModuleIni.h"
#include "platform/core/SignalPipe.h"
#include "remote/DMServer.h"
#include "server/ServerMain.h"
#include "server/ServerProgram.h"
#include "server/SingleInstance.h"

#include <QApplication>
#include <QSessionManager>
#include <QTimer>
#include <csignal>
#include <cstdio>

namespace {

// Unattended, with nothing to show on: run without a window system.
void ChoosePlatform()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        std::fprintf(stderr, "MavrotelServer: no display; running without a window\n");
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // Never two servers on one radio: a second start ends here, before it
    // needs a display.
    TSingleInstance instance(TSingleInstance::DefaultFolder());
    if (instance.Acquire() == TSingleInstance::TResult::Second) {
        const bool answered = instance.SendShow();
        std::fprintf(stderr, "MavrotelServer: already running%s\n",
                     answered ? "; its window is shown" : " (it did not answer)");
        return 0;
    }

    ChoosePlatform();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MavrotelServer"));
    // No display name: Qt would append it to the caption "Mavrotel Server".
    QApplication::setQuitOnLastWindowClosed(false);
    instance.Listen();

    TSignalPipe signalPipe;
    TServerProgram program;
    TServerMainForm& form = program.MainForm();
    instance.OnShow = [&form] { form.TrayIconClick(); };
    signalPipe.OnSignal = [&form](int sig) {
        if (sig == SIGINT)
            form.close();
        else
            form.SessionEnd();
    };
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form,
                     [&form](QSessionManager&) { form.SessionEnd(); }, Qt::DirectConnection);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &form, [&form] {
        if (!form.ShutDownFinished())
            form.close();
    });
    // The loop runs on a moment for the clients' shutdown notices to leave.
    form.OnClosed = [&app] { QTimer::singleShot(200, &app, [] { QCoreApplication::exit(0); }); };

    form.show();
    if (const int ms = qEnvironmentVariableIntValue("MAVROTEL_QUIT_AFTER_MS"); ms > 0)
        QTimer::singleShot(ms, &form, &QWidget::close);
    app.exec();
    return 0;
}

#include "shell/MainForm.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mavrotel"));
    TMainForm form;
    form.show();
    // For smoke runs: quit after the given milliseconds.
    if (const int ms = qEnvironmentVariableIntValue("MAVROTEL_QUIT_AFTER_MS"); ms > 0)
        QTimer::singleShot(ms, &app, &QApplication::quit);
    return app.exec();
}

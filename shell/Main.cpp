#include "shell/MainForm.h"
#include "shell/Program.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mavrotel"));
    TProgram program;
    TMainForm& form = program.MainForm();
    form.show();
    // For smoke runs: close (and so save) after the given milliseconds.
    if (const int ms = qEnvironmentVariableIntValue("MAVROTEL_QUIT_AFTER_MS"); ms > 0)
        QTimer::singleShot(ms, &form, &QWidget::close);
    return app.exec();
}

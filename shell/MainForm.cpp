#include "shell/MainForm.h"

#include <QLabel>

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Mavrotel"));
    resize(1019, 454);
    auto* placeholder = new QLabel(QStringLiteral("No front panel yet."), this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
}

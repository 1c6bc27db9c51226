/*
 * Wraps one lookup panel in a tool window and passes each call straight on to it; the window
 * itself keeps nothing but the interface pointer.
 */
#include "logforms/QRZInfoDlg.h"

#include "logforms/QRZInfoPanel.h"
#include "widgets/Colors.h"

#include <QVBoxLayout>

TQRZInfoForm::TQRZInfoForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QRZInfoForm"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("QRZ Callsign Lookup"));
    setFont(widgets::MapFontPixels(QStringLiteral("Tahoma"), 11));
    QRZInfoPanel = new TQRZInfoPanel(this);
    QRZInfoPanel->setObjectName(QStringLiteral("QRZInfoPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(QRZInfoPanel);
    resize(541, 199);
    // Runs the layout now, so the panel already fills the 541 by 199 window before it is first
    // shown.
    layout->activate();
}

void TQRZInfoForm::SetQRZInterface(TQRZInterface* Value)
{
    FQRZInterface = Value;
    QRZInfoPanel->SetQRZInterface(Value);
}

void TQRZInfoForm::ClearRecord() { QRZInfoPanel->ClearRecord(); }

void TQRZInfoForm::UpdateRecord() { QRZInfoPanel->UpdateRecord(); }

/*
 * Builds a one-row prompt that only collects text: either button merely closes the dialog with a
 * result, so the caller must read Edit1 after acceptance and send it itself.
 */
#include "dxcluster/views/DXTelnetSendSpot.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TDXTelnetSendSpotDlg::TDXTelnetSendSpotDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DXTelnetSendSpotDlg"));
    setWindowTitle(QStringLiteral("Spot a DX"));
    setWindowFlag(Qt::Tool);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The limit also holds for text set by code: a prefilled spot of 60 characters is cut to its
    // first 50.
    Edit1->setMaxLength(kMaxLength);
    Edit1->setFixedWidth(323);
    Edit1->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: silver; }"));
    OKButton = new QPushButton(QStringLiteral("&Send"), this);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    layout->addWidget(Edit1);
    layout->addWidget(OKButton);
    layout->addWidget(CancelButton);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(458, 36);
}

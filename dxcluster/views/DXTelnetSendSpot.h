// "Spot a DX": the operator confirms or edits a spot before the logging
// panel sends it to the cluster. Escape cancels, Enter sends.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class TDXTelnetSendSpotDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 50;

    explicit TDXTelnetSendSpotDlg(QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
};

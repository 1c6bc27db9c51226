// The about box of both programs: the program's picture, what it is, its
// version and its web address, which opens in the browser when clicked.
// Made for one modal showing.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace widgets {
class TRCLabel;
}

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

    QLabel* Picture = nullptr;
    widgets::TRCLabel* RCLabel1 = nullptr;
    widgets::TRCLabel* RCLabel2 = nullptr;
    widgets::TRCLabel* RCLabel3 = nullptr;
    widgets::TRCLabel* RCLabel4 = nullptr;
    QPushButton* OKButton = nullptr;

    void RCLabel4Click();
};

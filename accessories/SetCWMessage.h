// Edits one stored message and its button caption. The message is forced to
// capitals; a help panel lists the macros expanded when it is sent. Esc and
// Cancel leave it unchanged.
#pragma once

#include <QDialog>
#include <QString>
#include <utility>
#include <vector>

class QLineEdit;
class QPushButton;

// The dialog both message kinds share; only the macro list differs.
class TSetMessageDlg : public QDialog {
    Q_OBJECT
public:
    using TMacroList = std::vector<std::pair<QString, QString>>;
    TSetMessageDlg(const TMacroList& Macros, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr; // the message
    QLineEdit* Edit2 = nullptr; // the caption
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
};

class TSetCWMessageDlg final : public TSetMessageDlg {
    Q_OBJECT
public:
    explicit TSetCWMessageDlg(QWidget* parent = nullptr);
};

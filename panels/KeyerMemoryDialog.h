// The small modal box in which the operator edits one of the radio's five
// CW keyer memories. The front panel fills it, runs it through
// RunKeyerMemoryDialog and sends the text only when the operator confirms.
// Main thread only.
#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace panels {

class TFTxSetCWMemoryDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFTxSetCWMemoryDlg(QWidget* parent = nullptr);

    // The radio takes at most this many characters per memory.
    static constexpr int kMaxLength = 50;

    QLineEdit* Edit1 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // Upper case and cut to kMaxLength, as typing would give.
    void SetText(const QString& text);
    QString Text() const;
};

// Runs the dialog modally and returns its result (QDialog::Accepted or
// Rejected).
using TKeyerMemoryDialogRunner = std::function<int(TFTxSetCWMemoryDlg& dialog)>;

// Replaces the modal run (tests answer the dialog here); an empty one
// restores exec().
void SetKeyerMemoryDialogRunner(TKeyerMemoryDialogRunner runner);

int RunKeyerMemoryDialog(TFTxSetCWMemoryDlg& dialog);

} // namespace panels

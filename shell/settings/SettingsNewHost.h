// Adds or edits one remote base. OK needs host name, address, port, user
// and a password that can log in; the audio port may be empty or "0" (no
// audio link) and must differ from the control port.
#pragma once

#include "core/RCTypes.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TSettingsNewHostForm : public QDialog {
    Q_OBJECT
public:
    explicit TSettingsNewHostForm(QWidget* parent = nullptr);

    // For editing: caption and the entry's values.
    void SetBase(const TRemoteBaseParameter& Base);
    // The entry as typed; an empty audio port is 0. Active is left false.
    TRemoteBaseParameter Base() const;

    void CheckEdits();
    void AudioPortEditChange();

    QLineEdit* HostNameEdit = nullptr;
    QLineEdit* IPEdit = nullptr;
    QLineEdit* PortEdit = nullptr;
    QLineEdit* UserNameEdit = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    QLineEdit* AudioPortEdit = nullptr;
    QLabel* ProblemLabel = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    bool FPortsValid = true;
};

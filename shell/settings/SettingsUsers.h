// The users of the remote-control server and their one password.
#pragma once

#include "shell/settings/SettingsPage.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

class TSettingsUsersFrame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsUsersFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    // Refuses what could never log in: odd user names, a password the
    // login would cut or misread, no password for a list of users.
    std::optional<TPageError> Validate() const override;
    void Apply(const TSettingsModules& M) override;

    // The memo's lines, upper case, sorted, without blanks and duplicates.
    QStringList Users() const;

    QPlainTextEdit* UsersMemo = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    // Shown while the password is empty: no login on either port.
    QLabel* NoPasswordNote = nullptr;
};

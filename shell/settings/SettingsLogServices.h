// The LoTW login and report folder, and the callsign lookup service.
#pragma once

#include "shell/settings/SettingsPage.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QFrame;

class TSettingsLogLoTWFrame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsLogLoTWFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    void Apply(const TSettingsModules& M) override;

    QLineEdit* UsernameEdit = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    // Where the downloaded QSL report is kept.
    QLineEdit* ReportFolderEdit = nullptr;
    QPushButton* ReportFolderButton = nullptr;
};

class TSettingsLogQRZFrame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsLogQRZFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    void Apply(const TSettingsModules& M) override;
    void UseQRZCBClick();
    // Shows the login test's answer.
    void ShowResponse(const QString& Text);

    QCheckBox* UseQRZCB = nullptr;
    QLineEdit* QRZUsernameEdit = nullptr;
    QLineEdit* QRZPasswordEdit = nullptr;
    QCheckBox* ImmediateCheckBox = nullptr;
    QPushButton* TestButton = nullptr;
    QFrame* RCPanel1 = nullptr;
    QLabel* ResponseLabel1 = nullptr;
    QLabel* ResponseLabel2 = nullptr;

    std::function<void()> OnTest; // the dialog's login test
};

namespace settings {
// Drops blanks: user names and passwords of the web services hold none.
QValidator* NoSpaceValidator(QObject* parent, int MaxLength = 0, bool UpperCase = false);
// A password edit that shows "*" for each character, whatever the style.
void StarPassword(QLineEdit* Edit);
} // namespace settings

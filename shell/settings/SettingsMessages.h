// Message memories: the nine CW or RTTY buttons with their captions, and
// the two CW exchange messages.
#pragma once

#include "core/RCTypes.h"
#include "shell/settings/SettingsPage.h"

#include <array>

class QLineEdit;

// Nine rows "F1".."F9": a caption and a message of one mode type.
class TSettingsNineMessagesFrame : public TSettingsPage {
    Q_OBJECT
public:
    void Fill(const TSettingsModules& M) override;
    void Apply(const TSettingsModules& M) override;

    QLineEdit* CapEdit(int n) const { return FCaps[n - 1]; }
    QLineEdit* Edit(int n) const { return FEdits[n - 1]; }

protected:
    // Prefix names the edits: "CW" gives CWCapEdit1 and CWEdit1.
    TSettingsNineMessagesFrame(const QString& Title, TModeType Type, const QString& Prefix, QWidget* parent);

private:
    TModeType FType;
    std::array<QLineEdit*, 9> FCaps{};
    std::array<QLineEdit*, 9> FEdits{};
};

class TSettingsCWMessagesFrame : public TSettingsNineMessagesFrame {
    Q_OBJECT
public:
    explicit TSettingsCWMessagesFrame(QWidget* parent = nullptr);
};

class TSettingsFSKMessagesFrame : public TSettingsNineMessagesFrame {
    Q_OBJECT
public:
    explicit TSettingsFSKMessagesFrame(QWidget* parent = nullptr);
};

class TSettingsCWMessages2Frame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsCWMessages2Frame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    void Apply(const TSettingsModules& M) override;

    QLineEdit* CWEdit10 = nullptr;
    QLineEdit* CWEdit11 = nullptr;
};

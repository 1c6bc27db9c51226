// The IPC server switch and the rotator's direction presets.
#pragma once

#include "shell/settings/SettingsPage.h"

class QCheckBox;
class QPushButton;
class QTableWidget;

class TSettingsIPCFrame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsIPCFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    void Apply(const TSettingsModules& M) override;

    QCheckBox* IPCServerCheckBox = nullptr;
};

class TSettingsRotatorFrame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsRotatorFrame(QWidget* parent = nullptr);
    void Fill(const TSettingsModules& M) override;
    // Names the settings line could not hold, and azimuths that are no
    // whole number.
    std::optional<TPageError> Validate() const override;
    // One "name=azimuth" per row that holds anything.
    void Apply(const TSettingsModules& M) override;

    // Checks an edited azimuth cell as the grid does when it is left: above
    // 360 says so and sets "360"; no whole number says so and keeps it.
    void ValueListEditorValidate(int Row);

    QTableWidget* ValueListEditor = nullptr;
    QPushButton* AppendButton = nullptr;
    QPushButton* DeleteButton = nullptr;

    // Why a name cannot be stored ("" when it can).
    static QString NameProblem(const QString& Name);

private:
    QString Text(int Row, int Column) const;
    bool FFilling = false;
};

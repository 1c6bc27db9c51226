// The general page: own call and locator, distance unit, the program's role.
#pragma once

#include "shell/settings/SettingsPage.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;

class TSettingsGeneralFrame : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSettingsGeneralFrame(QWidget* parent = nullptr);

    void Fill(const TSettingsModules& M) override;
    std::optional<TPageError> Validate() const override;
    // Sets the role only when another entry was chosen (see RoleChanged).
    void Apply(const TSettingsModules& M) override;

    // The role was changed by the last Apply.
    bool RoleChanged() const { return FRoleChanged; }
    int RoleIndex() const;
    void SetRoleIndex(int Index);

    QLineEdit* MyCallEdit = nullptr;
    QLineEdit* MyLocatorEdit = nullptr;
    QLabel* LocatorHint = nullptr;
    QComboBox* RangeUnitCB = nullptr;
    QButtonGroup* AppTypeRadioGroup = nullptr;
    QLabel* Label2 = nullptr;

    void AppTypeRadioGroupClick();

private:
    void MyLocatorEditExit();
    int FShownRoleIndex = 0;
    bool FRoleChanged = false;
};

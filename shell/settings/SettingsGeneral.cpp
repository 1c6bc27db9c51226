/*
 * Carries the user's call, locator, distance unit and program role between the modules and the
 * page's widgets. Fill loads the widgets and remembers which role entry it showed. Validate looks
 * only at the locator field, and Apply writes everything back without checking it again, so
 * Validate belongs before Apply. The role travels as a button id of AppTypeRadioGroup: the same
 * number picks the button, the explaining text and the enum value, so these lists have to keep one
 * order.
 */
#include "shell/settings/SettingsGeneral.h"

#include "core/modules/DataModuleIni.h"
#include "dxcluster/DXSpots.h"
#include "logbook/LogInterface.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {
const char* const kLocatorShort = "Locator needs six digits";

// Turns a role into its button id; the roles table in Apply goes the other way. The way back is
// not exact, because the default branch also answers 0, the id of the local role.
int IndexOfRole(TApplicationType Role)
{
    switch (Role) {
    case TApplicationType::isLocalAndRemoteServer: return 1;
    case TApplicationType::isRemoteClient: return 2;
    default: return 0; // a server-only program shows "Local"
    }
}
} // namespace

TSettingsGeneralFrame::TSettingsGeneralFrame(QWidget* parent) : TSettingsPage(QStringLiteral("General"), parent)
{
    auto* form = new QFormLayout;
    MyCallEdit = new QLineEdit;
    MyCallEdit->setObjectName(QStringLiteral("MyCallEdit"));
    MyCallEdit->setValidator(settings::CallValidator(MyCallEdit));
    MyLocatorEdit = new QLineEdit;
    MyLocatorEdit->setObjectName(QStringLiteral("MyLocatorEdit"));
    MyLocatorEdit->setValidator(settings::LocatorValidator(MyLocatorEdit));
    LocatorHint = new QLabel;
    LocatorHint->setObjectName(QStringLiteral("LocatorHint"));
    RangeUnitCB = new QComboBox;
    RangeUnitCB->addItems({QStringLiteral("km"), QStringLiteral("miles")});
    form->addRow(settings::Caption(QStringLiteral("My call &sign"), MyCallEdit), MyCallEdit);
    form->addRow(settings::Caption(QStringLiteral("My &locator"), MyLocatorEdit), MyLocatorEdit);
    form->addRow(QString(), LocatorHint);
    form->addRow(settings::Caption(QStringLiteral("Distance unit"), RangeUnitCB), RangeUnitCB);
    Body()->addLayout(form);

    auto* box = new QGroupBox(QStringLiteral(" This instance of the &application is running... "));
    auto* boxLayout = new QVBoxLayout(box);
    AppTypeRadioGroup = new QButtonGroup(this);
    const QStringList roles{QStringLiteral("Local"), QStringLiteral("Local and as Remote Server"),
                            QStringLiteral("as Remote Client")};
    // The loop index becomes the button id. A new role needs the same position here, in
    // IndexOfRole, in the texts and in the roles table of Apply.
    for (int i = 0; i < roles.size(); ++i) {
        auto* b = new QRadioButton(roles[i]);
        AppTypeRadioGroup->addButton(b, i);
        boxLayout->addWidget(b);
    }
    Body()->addWidget(box);
    Label2 = settings::Note(QString());
    Body()->addWidget(Label2);

    // Leaving a short locator only warns: the focus is free, Validate refuses it.
    connect(MyLocatorEdit, &QLineEdit::editingFinished, this, [this] { MyLocatorEditExit(); });
    // Takes the warning away as soon as the field is empty or complete, without waiting for the
    // focus to leave. At 1 to 5 characters the hint stays as it was, so typing alone does not
    // raise it.
    connect(MyLocatorEdit, &QLineEdit::textChanged, this, [this] {
        if (MyLocatorEdit->text().isEmpty() || MyLocatorEdit->text().size() == 6)
            LocatorHint->clear();
    });
    connect(AppTypeRadioGroup, &QButtonGroup::idClicked, this, [this] { AppTypeRadioGroupClick(); });
}

// An empty locator is allowed: 4 characters warn, 0 or 6 clear the hint. Validate tests the same
// bounds, so change both together.
void TSettingsGeneralFrame::MyLocatorEditExit()
{
    const int l = int(MyLocatorEdit->text().size());
    LocatorHint->setText(l > 0 && l < 6 ? QString::fromLatin1(kLocatorShort) : QString());
}

// checkedId is -1 while no button is checked. That counts as 0 here, so the result can index the
// text and role tables.
int TSettingsGeneralFrame::RoleIndex() const { return std::max(0, AppTypeRadioGroup->checkedId()); }

void TSettingsGeneralFrame::SetRoleIndex(int Index)
{
    // An index without a button leaves the choice as it is.
    if (auto* b = AppTypeRadioGroup->button(Index))
        b->setChecked(true);
    // setChecked does not emit idClicked, so the text under the group has to be refreshed by hand.
    AppTypeRadioGroupClick();
}

void TSettingsGeneralFrame::AppTypeRadioGroupClick()
{
    static const QString texts[] = {
        QStringLiteral("If this instance of the application is running local you need to specify the COM Port "
                       "connected to your transceiver"),
        QStringLiteral("If this instance of the application is running local or as a remote server you need to "
                       "specify the COM Port connected to your transceiver and the Remote Server settings"),
        QStringLiteral("If this instance of the application is as remote client you need to enter a Remote "
                       "Connection to a Mavrotel Server"),
    };
    Label2->setText(texts[RoleIndex()]);
}

void TSettingsGeneralFrame::Fill(const TSettingsModules& M)
{
    MyCallEdit->setText(M.Spots->MyCall());
    MyLocatorEdit->setText(M.Spots->MyLocator());
    RangeUnitCB->setCurrentIndex(M.Spots->RangeUnit() == TRangeUnit::ruMiles ? 1 : 0);
    FShownRoleIndex = IndexOfRole(M.Ini->Application.ApplicationType);
    SetRoleIndex(FShownRoleIndex);
    // A new Fill drops the answer of an earlier Apply.
    FRoleChanged = false;
}

std::optional<TPageError> TSettingsGeneralFrame::Validate() const
{
    const int l = int(MyLocatorEdit->text().size());
    if (l > 0 && l < 6)
        return Error(MyLocatorEdit, QString::fromLatin1(kLocatorShort));
    return std::nullopt;
}

void TSettingsGeneralFrame::Apply(const TSettingsModules& M)
{
    M.Spots->SetMyCall(MyCallEdit->text());
    M.Spots->SetMyLocator(MyLocatorEdit->text());
    // The logbook's messages send it; it takes it from the spots only at start.
    if (M.Log)
        M.Log->SetMyLocator(M.Spots->MyLocator());
    M.Spots->SetRangeUnit(RangeUnitCB->currentIndex() == 1 ? TRangeUnit::ruMiles : TRangeUnit::ruKM);
    const int chosen = RoleIndex();
    // Compared with the entry shown, not with the stored role. A server-only program was shown as
    // 0; if 0 is still chosen, nothing is written and it stays server-only.
    FRoleChanged = chosen != FShownRoleIndex;
    if (FRoleChanged) {
        static const TApplicationType roles[] = {TApplicationType::isLocal, TApplicationType::isLocalAndRemoteServer,
                                                 TApplicationType::isRemoteClient};
        M.Ini->Application.ApplicationType = roles[chosen];
        // The stored entry now counts as the shown one, so a second Apply without a new choice
        // reports no change.
        FShownRoleIndex = chosen;
    }
}

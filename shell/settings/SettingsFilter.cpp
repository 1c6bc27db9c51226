/*
 * Three settings pages that edit the spot lists: the filters of the DX Cluster tab, the DX Spots
 * tab and the bandmap. Each constructor only builds widgets; Fill copies the values from M.Spots
 * into them and Apply writes them back, so edits stay in the widgets until Apply runs. Both need
 * M.Spots to be set, while M.Log may be null. The spin boxes' ranges are what bounds the numbers
 * written back.
 */
#include "shell/settings/SettingsFilter.h"

#include "dxcluster/DXSpots.h"
#include "logbook/LogInterface.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>

namespace {
// A spin box pulls a value outside Min to Max to the nearer end, so Fill can show a different
// number than the stored one, and Apply then stores the shown one.
QSpinBox* Spin(int Min, int Max, int Step, const QString& Suffix = {})
{
    auto* s = new QSpinBox;
    s->setRange(Min, Max);
    s->setSingleStep(Step);
    s->setSuffix(Suffix);
    return s;
}
} // namespace

TSettingsFilterFrame::TSettingsFilterFrame(QWidget* parent)
    : TSettingsPage(QStringLiteral("DX Cluster Tab Options"), parent)
{
    // The position is the band: box n stands for TBand(n) in Fill and Apply, so these labels must
    // keep the order of TBand. Box 0, "All Bands", is stored as TBand(0) like the others.
    static const char* const labels[] = {"All &Bands", "160m", "80m", "60m", "40m", "30m",
                                         "20m",        "17m",  "15m", "12m", "10m", "6m"};
    auto* bands = new QGroupBox(QStringLiteral(" Show &Bands in the DX Cluster Tab "));
    auto* grid = new QGridLayout(bands);
    for (int n = 0; n < 12; ++n) {
        FBoxes[n] = new QCheckBox(QString::fromLatin1(labels[n]));
        FBoxes[n]->setObjectName(QStringLiteral("CheckBox%1").arg(n + 1));
        // Box 0 spans the whole first row, the others follow six to a row: n = 6 lands in row 1,
        // column 5, and n = 7 in row 2, column 0.
        if (n == 0)
            grid->addWidget(FBoxes[n], 0, 0, 1, 6);
        else
            grid->addWidget(FBoxes[n], 1 + (n - 1) / 6, (n - 1) % 6);
    }
    // "All Bands" checks every band; unticking a band unticks "All Bands".
    connect(FBoxes[0], &QCheckBox::clicked, this, [this](bool on) {
        // clicked comes from the user and not from setChecked, so neither Fill nor this loop sets
        // off the handlers. Unticking "All Bands" leaves the bands as they are.
        if (on)
            for (int n = 1; n < 12; ++n)
                FBoxes[n]->setChecked(true);
    });
    for (int n = 1; n < 12; ++n)
        connect(FBoxes[n], &QCheckBox::clicked, this, [this](bool on) {
            // Works one way only: ticking the last missing band does not tick "All Bands" by
            // itself.
            if (!on)
                FBoxes[0]->setChecked(false);
        });
    Body()->addWidget(bands);
    Body()->addWidget(settings::Note(QStringLiteral(
        "These filters apply to the DX Cluster tab only; the DX Spots tab always lists every spot.")));

    auto* spots = new QGroupBox(QStringLiteral(" Show &Spots in the DX Cluster Tab "));
    auto* spotsLayout = new QVBoxLayout(spots);
    FilterSpotsRadioGroup = new QButtonGroup(this);
    const char* const choices[] = {"all", "outside of your own continent", "outside of your own country"};
    for (int n = 0; n < 3; ++n) {
        auto* b = new QRadioButton(QString::fromLatin1(choices[n]));
        // The button's id n is the number Fill and Apply cast to and from TCountryFilter, so the
        // order of the choices must follow that enum.
        FilterSpotsRadioGroup->addButton(b, n);
        spotsLayout->addWidget(b);
    }
    Body()->addWidget(spots);
    MaxTelnetSpotsEdit = Spin(0, 10000, 100);
    NewestSpotsFirstCB = new QCheckBox(QStringLiteral("Show newest spots on top"));
    auto* form = new QFormLayout;
    form->addRow(settings::Caption(QStringLiteral("&Maximum no. of spots"), MaxTelnetSpotsEdit), MaxTelnetSpotsEdit);
    form->addRow(QString(), NewestSpotsFirstCB);
    Body()->addLayout(form);
}

void TSettingsFilterFrame::Fill(const TSettingsModules& M)
{
    const TDXSpotFilter& f = M.Spots->DXSpotFilter;
    for (int n = 0; n < 12; ++n)
        FBoxes[n]->setChecked(f.ShowBands.Contains(TBand(n)));
    // ShowContinent has to be one of the ids 0 to 2, as button() returns null for an unknown id.
    FilterSpotsRadioGroup->button(int(f.ShowContinent))->setChecked(true);
    MaxTelnetSpotsEdit->setValue(M.Spots->MaxTelnetSpots);
    NewestSpotsFirstCB->setChecked(M.Spots->NewestSpotsFirst);
}

void TSettingsFilterFrame::Apply(const TSettingsModules& M)
{
    // A reference, so the module's filter changes in place. Include and Exclude touch just the
    // twelve bands shown here.
    TDXSpotFilter& f = M.Spots->DXSpotFilter;
    for (int n = 0; n < 12; ++n) {
        if (FBoxes[n]->isChecked())
            f.ShowBands.Include(TBand(n));
        else
            f.ShowBands.Exclude(TBand(n));
    }
    const int choice = FilterSpotsRadioGroup->checkedId();
    // checkedId() is -1 when no button is checked; that case is stored as cfNone.
    f.ShowContinent = choice < 0 ? TCountryFilter::cfNone : TCountryFilter(choice);
    M.Spots->MaxTelnetSpots = MaxTelnetSpotsEdit->value();
    M.Spots->NewestSpotsFirst = NewestSpotsFirstCB->isChecked();
}

TSettingsDXSpotsFrame::TSettingsDXSpotsFrame(QWidget* parent)
    : TSettingsPage(QStringLiteral("DX Spots Tab Options"), parent)
{
    // A stored lifetime of 5 would show as 15 and be saved as 15 by the next Apply.
    DXSpotsLifetimeEdit = Spin(15, 300, 15, QStringLiteral(" in minutes"));
    CheckBoxLogSearch = new QCheckBox(QStringLiteral("Search Log for band AND mode"));
    auto* form = new QFormLayout;
    form->addRow(settings::Caption(QStringLiteral("DX Spots &Lifetime"), DXSpotsLifetimeEdit), DXSpotsLifetimeEdit);
    form->addRow(QString(), CheckBoxLogSearch);
    Body()->addLayout(form);
}

void TSettingsDXSpotsFrame::Fill(const TSettingsModules& M)
{
    DXSpotsLifetimeEdit->setValue(M.Spots->DXSpotsLifetime());
    // Without a log the box is greyed out, and Apply skips the setting.
    CheckBoxLogSearch->setEnabled(M.Log != nullptr);
    if (M.Log)
        CheckBoxLogSearch->setChecked(M.Log->SearchLogBandAndMode);
}

void TSettingsDXSpotsFrame::Apply(const TSettingsModules& M)
{
    M.Spots->SetDXSpotsLifetime(uint16_t(DXSpotsLifetimeEdit->value()));
    // The call book is rebuilt only when the choice really changed. The new value must be set
    // before BuildCallBook, so that the rebuild works with it.
    if (M.Log && M.Log->SearchLogBandAndMode != CheckBoxLogSearch->isChecked()) {
        M.Log->SearchLogBandAndMode = CheckBoxLogSearch->isChecked();
        // The worked-before keys hold the mode or not: keys of the old kind
        // would match nothing asked the new way.
        M.Log->BuildCallBook();
    }
}

TSettingsBandmapFrame::TSettingsBandmapFrame(QWidget* parent)
    : TSettingsPage(QStringLiteral("Bandmap Options"), parent)
{
    // Steps of 10 from 15 give 25, 35 and so on up to 175; the next step stops at 180.
    LifetimeEdit = Spin(15, 180, 10, QStringLiteral(" in minutes"));
    RefreshTimeEdit = Spin(0, 3000, 100);
    auto* form = new QFormLayout;
    form->addRow(settings::Caption(QStringLiteral("&Bandmap Spot Lifetime"), LifetimeEdit), LifetimeEdit);
    form->addRow(settings::Caption(QStringLiteral("Bandmap &Refresh"), RefreshTimeEdit), RefreshTimeEdit);
    Body()->addLayout(form);
    Body()->addWidget(
        settings::Note(QStringLiteral("Refresh in msec (set a value higher than 0 for slow graphic cards).")));
}

void TSettingsBandmapFrame::Fill(const TSettingsModules& M)
{
    LifetimeEdit->setValue(M.Spots->BandmapLifetime());
    RefreshTimeEdit->setValue(M.Spots->BandmapRefreshTime());
}

// The casts to uint16_t lose nothing, since the boxes end at 180 and 3000.
void TSettingsBandmapFrame::Apply(const TSettingsModules& M)
{
    M.Spots->SetBandmapLifetime(uint16_t(LifetimeEdit->value()));
    M.Spots->SetBandmapRefreshTime(uint16_t(RefreshTimeEdit->value()));
}

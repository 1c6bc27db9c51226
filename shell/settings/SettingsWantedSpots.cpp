/*
 * Shows the wanted list file in an editable grid and writes it back. Fill loads the file and
 * remembers whether all of it could be read; Apply uses that together with the edit flag to decide
 * whether it may overwrite the file. FFilling marks the times when the page itself works on the
 * grid, so that only the user's changes count as edits. After a successful save the cluster module
 * loads the file anew.
 */
#include "shell/settings/SettingsWantedSpots.h"

#include "dxcluster/DataModuleDXCluster.h"
#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TSettingsWantedSpotsFrame::TSettingsWantedSpotsFrame(QWidget* parent)
    : TSettingsPage(QStringLiteral("Wanted DX Spots"), parent)
{
    Label1 = settings::Note(
        QStringLiteral("Enter a list of wanted call signs filtered from the DX spots and click on the needed bands"));
    ProblemLabel = settings::Note({});
    ProblemLabel->setStyleSheet(QStringLiteral("color: #a00000"));
    ProblemLabel->hide();
    WantedStringGrid = new TCheckStringGrid;
    WantedStringGrid->setObjectName(QStringLiteral("WantedStringGrid"));
    WantedStringGrid->setMinimumHeight(260);
    WantedStringGrid->setMinimumWidth(78 + 12 * 30 + 24);
    ClearListButton = new QPushButton(QStringLiteral("Clear list"));
    AddRowsButton = new QPushButton(QStringLiteral("Add rows"));
    DeleteRowButton = new QPushButton(QStringLiteral("Delete row"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ClearListButton);
    buttons->addWidget(AddRowsButton);
    buttons->addWidget(DeleteRowButton);
    buttons->addStretch(1);
    Body()->addWidget(Label1);
    Body()->addWidget(ProblemLabel);
    Body()->addWidget(WantedStringGrid, 1);
    Body()->addLayout(buttons);

    // itemChanged also fires when code changes a cell, hence the test for FFilling.
    connect(WantedStringGrid, &QTableWidget::itemChanged, this, [this] {
        if (!FFilling)
            FEdited = true;
    });
    // Sets the flag itself, so the edit counts whether or not clearing emits itemChanged.
    connect(ClearListButton, &QPushButton::clicked, this, [this] {
        WantedStringGrid->Clear();
        FEdited = true;
    });
    // Adding rows does not set the flag here, unlike clearing and deleting.
    connect(AddRowsButton, &QPushButton::clicked, this, [this] { WantedStringGrid->AddRows(); });
    connect(DeleteRowButton, &QPushButton::clicked, this, [this] {
        WantedStringGrid->RemoveRow();
        FEdited = true;
    });
}

void TSettingsWantedSpotsFrame::Fill(const TSettingsModules& M)
{
    FFilling = true;
    const auto result = WantedStringGrid->LoadWantedList(M.DX->WantedListFile);
    FFilling = false;
    // Cleared after loading: from here on the flag describes changes to the list just read.
    FEdited = false;
    FLoadedWhole = result.Whole;
    // Set on every Fill, so a later complete read hides the problem of an earlier one.
    ProblemLabel->setVisible(!result.Whole);
    if (!result.Whole)
        ProblemLabel->setText(
            QStringLiteral("%1 was not read whole (%2). OK leaves the file as it is unless you edit the list.")
                .arg(M.DX->WantedListFile, result.Problem));
}

void TSettingsWantedSpotsFrame::Apply(const TSettingsModules& M)
{
    // Saving a partly read list would drop the entries that were not read. A list read whole is
    // saved even without edits, and an edited one is saved in either case.
    if (!FLoadedWhole && !FEdited)
        return;
    QString why;
    // Guards the collecting as well: a cell changed during it must not count as the user's edit.
    FFilling = true;
    const QStringList lines = WantedStringGrid->GetWantedList();
    FFilling = false;
    // On failure the module is not told to load, so it goes on with the list it has. Apply returns
    // nothing, so the message is how the user learns of it.
    if (!SaveWantedList(M.DX->WantedListFile, lines, &why)) {
        platform::ShowMessage(platform::MsgType::Error,
                              QStringLiteral("The wanted list was not saved to %1: %2").arg(M.DX->WantedListFile, why),
                              platform::mbOK, this);
        return;
    }
    // Must follow the save, since it is the file and not the grid that the module reads.
    M.DX->DXSpotLoadWantedList();
}

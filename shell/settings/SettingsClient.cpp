/*
 * Keeps the list of remote hosts and which one of them is active. Fill copies the stored bases
 * into ARemoteBaseParameters, the handlers change only that copy and the list, and Apply writes
 * all slots back and passes the active host to the audio client. Row i of the list is entry i of
 * the copy, and the used entries lie without gaps at the front. FUpdating is set while code
 * changes the list, so that the list's signals do not run the handlers.
 */
#include "shell/settings/SettingsClient.h"

#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"
#include "remote/DMAudioClient.h"
#include "remote/DMClient.h"
#include "shell/settings/SettingsNewHost.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>

TRemoteBaseParameter TDMClientRemoteBases::GetRemoteBase(int32_t Index) const { return FClient.GetRemoteBase(Index); }

void TDMClientRemoteBases::SetRemoteBase(int32_t Index, const TRemoteBaseParameter& Value)
{
    FClient.SetRemoteBase(Index, Value);
    // Follows the active index while Apply goes through the slots. Moving it from 0 to 2: slot 0
    // comes inactive and gives -1, slot 1 leaves -1, slot 2 sets 2.
    int active = FClient.ActiveRemoteBase();
    if (Value.Active)
        active = Index;
    else if (active == Index)
        active = -1;
    // Also for a base that is not the active one: the menu lists every base.
    FClient.SetActiveRemoteBase(active);
}

TSettingsClientFrame::TSettingsClientFrame(QWidget* parent) : TSettingsPage(QStringLiteral("Remote Connections"), parent)
{
    // True means the form was accepted; on anything else the New and Edit handlers leave the
    // entries alone.
    RunHostForm = [](TSettingsNewHostForm& Form) { return platform::RunModal(Form) == QDialog::Accepted; };

    auto* row = new QHBoxLayout;
    CheckListBox = new QListWidget;
    CheckListBox->setObjectName(QStringLiteral("CheckListBox"));
    row->addWidget(CheckListBox, 1);
    auto* details = new QFormLayout;
    auto label = [&](const QString& caption) {
        auto* l = new QLabel;
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        details->addRow(new QLabel(caption), l);
        return l;
    };
    HostNameLabel = label(QStringLiteral("Host Name"));
    IPLabel = label(QStringLiteral("URL or IP Address"));
    PortLabel = label(QStringLiteral("Port"));
    UserNameLabel = label(QStringLiteral("User Name (call sign)"));
    AudioPortLabel = label(QStringLiteral("Audio Port"));
    row->addLayout(details, 1);
    Body()->addLayout(row);

    auto* buttons = new QHBoxLayout;
    NewHostButton = new QPushButton(QStringLiteral("&New Host"));
    EditHostButton = new QPushButton(QStringLiteral("&Edit"));
    RemoveHostButton = new QPushButton(QStringLiteral("Remove"));
    EditHostButton->setEnabled(false);
    RemoveHostButton->setEnabled(false);
    buttons->addWidget(NewHostButton);
    buttons->addWidget(EditHostButton);
    buttons->addWidget(RemoveHostButton);
    buttons->addStretch(1);
    Body()->addLayout(buttons);
    Body()->addWidget(
        settings::Note(QStringLiteral("Be sure to check one active Remote Connection if you have registered more than one")));

    connect(CheckListBox, &QListWidget::currentRowChanged, this, [this] { CheckListBoxClick(); });
    // itemChanged also comes for a new text or a check state set by code, so those places set
    // FUpdating first.
    connect(CheckListBox, &QListWidget::itemChanged, this, [this](QListWidgetItem* i) { CheckListBoxClickCheck(i); });
    connect(NewHostButton, &QPushButton::clicked, this, [this] { NewHostButtonClick(); });
    connect(EditHostButton, &QPushButton::clicked, this, [this] { EditHostButtonClick(); });
    connect(RemoveHostButton, &QPushButton::clicked, this, [this] { RemoveHostButtonClick(); });
}

// Clears FUpdating at its end whatever it was before, so a caller that needs the flag must set it
// again afterwards.
void TSettingsClientFrame::AddItem(const TRemoteBaseParameter& Base)
{
    FUpdating = true;
    auto* item = new QListWidgetItem(Base.Hostname);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Base.Active ? Qt::Checked : Qt::Unchecked);
    CheckListBox->addItem(item);
    FUpdating = false;
}

void TSettingsClientFrame::ShowDetails(int Entry)
{
    // Any index outside the used entries, such as -1 for no selection, empties the labels.
    if (Entry < 0 || Entry >= ARemoteBaseCount) {
        for (QLabel* l : {HostNameLabel, IPLabel, PortLabel, UserNameLabel, AudioPortLabel})
            l->clear();
        return;
    }
    const TRemoteBaseParameter& b = ARemoteBaseParameters[Entry];
    HostNameLabel->setText(b.Hostname);
    IPLabel->setText(b.Host);
    PortLabel->setText(QString::number(b.Port));
    UserNameLabel->setText(b.Username);
    AudioPortLabel->setText(QString::number(b.AudioPort));
}

void TSettingsClientFrame::Fill(const TSettingsModules& M)
{
    FUpdating = true;
    CheckListBox->clear();
    FUpdating = false;
    ARemoteBaseParameters = {};
    ARemoteBaseCount = 0;
    ARemoteBaseSelected = -1;
    ShowDetails(-1);
    bool activeSeen = false;
    for (int i = 0; i < kBases; ++i) {
        TRemoteBaseParameter b = M.RemoteBases->GetRemoteBase(i);
        // Slots without a host name are skipped and the rest move up: bases stored in slots 0 and
        // 2 become entries 0 and 1, and Apply later stores them that way.
        if (b.Hostname.isEmpty())
            continue;
        // Only the first base stored as active keeps the mark, so the list starts with at most one
        // check.
        b.Active = b.Active && !activeSeen;
        activeSeen = activeSeen || b.Active;
        ARemoteBaseParameters[ARemoteBaseCount] = b;
        AddItem(b);
        ++ARemoteBaseCount;
        if (b.Active)
            ShowDetails(ARemoteBaseCount - 1);
    }
    // The buttons are set here and not through UpdateButtons, which with nothing selected would
    // clear the details of the active host just shown.
    NewHostButton->setEnabled(ARemoteBaseCount < kBases);
    EditHostButton->setEnabled(false);
    RemoveHostButton->setEnabled(false);
}

void TSettingsClientFrame::Apply(const TSettingsModules& M)
{
    for (int i = 0; i < kBases; ++i) {
        const TRemoteBaseParameter& b = ARemoteBaseParameters[i];
        // Goes through unused slots too: their empty entries overwrite bases that were removed or
        // moved up.
        M.RemoteBases->SetRemoteBase(i, b);
        // The audio client may be null, in which case the bases are still stored. Without an
        // active entry its settings stay as they are.
        if (b.Active && M.AudioClient) {
            M.AudioClient->SetHost(b.Host);
            M.AudioClient->SetAudioPort(b.AudioPort);
            M.AudioClient->SetUsername(b.Username);
            M.AudioClient->SetPassword(b.Password);
        }
    }
}

void TSettingsClientFrame::CheckListBoxClick()
{
    if (FUpdating)
        return;
    // currentRow is -1 when no row is current; ShowDetails and UpdateButtons both take that as no
    // selection.
    ARemoteBaseSelected = CheckListBox->currentRow();
    ShowDetails(ARemoteBaseSelected);
    UpdateButtons();
}

// Checking a row unchecks all others; unchecking one leaves the others alone, so having no active
// host is possible. The loop also copies every row's state into its entry, which keeps the list
// and the copy alike.
void TSettingsClientFrame::CheckListBoxClickCheck(QListWidgetItem* Item)
{
    if (FUpdating)
        return;
    FUpdating = true;
    const int clicked = CheckListBox->row(Item);
    for (int i = 0; i < CheckListBox->count(); ++i) {
        if (i != clicked && Item->checkState() == Qt::Checked)
            CheckListBox->item(i)->setCheckState(Qt::Unchecked);
        ARemoteBaseParameters[i].Active = CheckListBox->item(i)->checkState() == Qt::Checked;
    }
    // Still under FUpdating, so CheckListBoxClick does not answer; the selection, details and
    // buttons are therefore brought up to date below.
    CheckListBox->setCurrentRow(clicked);
    FUpdating = false;
    ARemoteBaseSelected = clicked;
    ShowDetails(clicked);
    UpdateButtons();
}

void TSettingsClientFrame::NewHostButtonClick()
{
    // The button is disabled at kBases already; this guards the array index used below.
    if (ARemoteBaseCount >= kBases)
        return;
    TSettingsNewHostForm form(this);
    const bool added = RunHostForm(form);
    LeaveFocusForOK();
    if (!added)
        return;
    TRemoteBaseParameter b = form.Base();
    // The very first host becomes active by itself; later ones start unchecked and leave the
    // active one as it is.
    b.Active = ARemoteBaseCount == 0;
    ARemoteBaseParameters[ARemoteBaseCount++] = b;
    AddItem(b);
    UpdateButtons();
}

void TSettingsClientFrame::EditHostButtonClick()
{
    const int e = ARemoteBaseSelected;
    if (e < 0 || e >= ARemoteBaseCount)
        return;
    TSettingsNewHostForm form(this);
    form.SetBase(ARemoteBaseParameters[e]);
    const bool changed = RunHostForm(form);
    LeaveFocusForOK();
    if (!changed)
        return;
    TRemoteBaseParameter b = form.Base();
    // The active mark comes from the old entry, not from the form. A sole entry becomes active
    // here even if it was unchecked.
    b.Active = ARemoteBaseParameters[e].Active || ARemoteBaseCount == 1;
    ARemoteBaseParameters[e] = b;
    FUpdating = true;
    CheckListBox->item(e)->setText(b.Hostname);
    CheckListBox->item(e)->setCheckState(b.Active ? Qt::Checked : Qt::Unchecked);
    FUpdating = false;
    ShowDetails(e);
    UpdateButtons();
}

// Back from the box the focus would be on the button that opened it, where
// Return opens it again: on the list Return presses the dialog's OK.
void TSettingsClientFrame::LeaveFocusForOK() { CheckListBox->setFocus(Qt::OtherFocusReason); }

void TSettingsClientFrame::RemoveHostButtonClick()
{
    const int e = ARemoteBaseSelected;
    if (e < 0 || e >= ARemoteBaseCount)
        return;
    platform::MessageRequest ask;
    ask.type = platform::MsgType::Question;
    ask.title = QStringLiteral("Confirm");
    ask.text = QStringLiteral("Are you sure to remove this entry?");
    ask.buttons = platform::mbOK | platform::mbCancel;
    if (platform::ShowMessage(ask, this) != platform::mbOK)
        return;
    // Moves the later entries down by one, so that they still match the rows once the row is gone:
    // removing entry 1 of three puts entry 2 in its place.
    for (int i = e; i < kBases - 1; ++i)
        ARemoteBaseParameters[i] = ARemoteBaseParameters[i + 1];
    // The last slot has no follower to copy from; left alone, a full list would keep its last host
    // twice.
    ARemoteBaseParameters[kBases - 1] = TRemoteBaseParameter{};
    --ARemoteBaseCount;
    FUpdating = true;
    // takeItem gives up ownership, so the item has to be deleted here. It can also move the
    // current row, which FUpdating keeps from the handler.
    delete CheckListBox->takeItem(e);
    CheckListBox->setCurrentRow(-1);
    FUpdating = false;
    // No neighbour is selected in its place, and if the removed host was the active one, none is
    // active until the user checks another.
    ARemoteBaseSelected = -1;
    UpdateButtons();
}

void TSettingsClientFrame::UpdateButtons()
{
    NewHostButton->setEnabled(ARemoteBaseCount < kBases);
    const bool selected = ARemoteBaseSelected >= 0;
    EditHostButton->setEnabled(selected);
    RemoveHostButton->setEnabled(selected);
    // Without a selection the labels would go on showing a host that Edit and Remove do not act
    // on.
    if (!selected)
        ShowDetails(-1);
}

/*
 * Runs a settings dialog whose pages sit beside a tree, and turns OK into checked, applied and
 * saved settings. BuildTree fills the tree and the stack; from then on a change of the current
 * node drives the visible page and LastSetting. OK goes through ValidateAll, ConfirmApply,
 * ApplyButtonClick and WriteAll in that order, so a refusing page stops the work before anything
 * is applied. TServerSidePages remembers old values, applies its pages and asks ISettingsDevices
 * to reopen what changed. TModuleSettingsDevices does that on the real modules and answers with a
 * reason, empty for no failure, that ends up in the failure list.
 */
#include "shell/settings/SettingsDialog.h"

#include "core/modules/DataModuleIni.h"
#include "platform/MessageBox.h"
#include "platform/core/BusyCursor.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>
#include <tuple>

// Modules is copied into M, but Devices is kept as a reference, so the device object must outlive
// the dialog. The widgets are created without a parent and get one from the layouts, which makes
// the dialog their owner.
TSettingsDialogBase::TSettingsDialogBase(const TSettingsModules& Modules, ISettingsDevices& Devices, QWidget* parent)
    : QDialog(parent), M(Modules), Devices(Devices)
{
    setWindowTitle(QStringLiteral("Settings"));
    TreeView1 = new QTreeWidget;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setIndentation(19);
    TreeView1->setFixedWidth(220);
    PageStack = new QStackedWidget;
    PageStack->setMinimumSize(441, 305);
    auto* buttons = new QDialogButtonBox;
    OKButton = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    CancelButton = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    // OK closes only through OKButtonClick, which may refuse.
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* top = new QHBoxLayout;
    top->addWidget(TreeView1);
    top->addWidget(PageStack, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addWidget(buttons);
    // Made default only once inside the dialog: then a "..." or Test button
    // is the default only while it has the focus, and Return in a field
    // presses OK. Made default before, the first of them clicked would stay
    // the default for good.
    OKButton->setDefault(true);
    // Fires for setCurrentItem as well as for clicks and keys, so FindLastSetting only has to
    // select a node and this slot switches the page.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { TreeView1Change(); });
}

// Nodes must come in tree order, a parent before its children, because a child is hung under the
// last item made one level up. Pages sets the order of checking and may hold pages that no node
// names.
void TSettingsDialogBase::BuildTree(const std::vector<TSettingsNode>& Nodes, const std::vector<TSettingsPage*>& Pages)
{
    FPages = Pages;
    // parents[n] is the last item made at level n; slot 0 stays unused, since levels are clamped
    // to 1 to 3.
    QTreeWidgetItem* parents[4] = {};
    for (size_t i = 0; i < Nodes.size(); ++i) {
        const TSettingsNode& n = Nodes[i];
        const int level = std::clamp(n.Level, 1, 3);
        // A node without a page of its own shows its first child's; one with
        // none below it either is left out with its branch.
        QWidget* page = n.Page;
        // Searches the node's own branch only: the loop ends at the first node of the same or a
        // lower level number. With levels 1, 2, 3 where only the last has a page, all three items
        // show that page.
        for (size_t j = i + 1; !page && j < Nodes.size() && std::clamp(Nodes[j].Level, 1, 3) > level; ++j)
            page = Nodes[j].Page;
        if (!page)
            continue;
        auto* item = level == 1 ? new QTreeWidgetItem(TreeView1) : new QTreeWidgetItem(parents[level - 1]);
        item->setText(0, n.Text);
        parents[level] = item;
        // Nodes can share a page through the search above, and the stack must take it only once.
        if (PageStack->indexOf(page) < 0)
            PageStack->addWidget(page);
        FNodes.emplace_back(item, page);
    }
    TreeView1->expandAll();
    // Pages without a node go into the stack too, so Refuse can still bring one to the front.
    for (TSettingsPage* p : Pages)
        if (PageStack->indexOf(p) < 0)
            PageStack->addWidget(p);
    // Shows the first page without selecting its node, so LastSetting keeps its value until a node
    // becomes current.
    if (!FNodes.empty())
        PageStack->setCurrentWidget(FNodes.front().second);
    TreeView1->setFocus();
}

QWidget* TSettingsDialogBase::VisiblePage() const { return PageStack->currentWidget(); }

// Gives the first match in tree order. When a parent borrows its child's page, that is the
// parent's item, not the child's. Null means the page has no node.
QTreeWidgetItem* TSettingsDialogBase::NodeOf(const QWidget* Page) const
{
    for (const auto& [item, page] : FNodes)
        if (page == Page)
            return item;
    return nullptr;
}

// A text that no node bears changes nothing, so the page BuildTree put in front stays.
void TSettingsDialogBase::FindLastSetting()
{
    if (LastSetting.isEmpty())
        return;
    // FNodes is in tree order, parents before their children.
    for (const auto& [item, page] : FNodes)
        if (item->text(0) == LastSetting) {
            TreeView1->setCurrentItem(item);
            return;
        }
}

// Without a current item both the page and LastSetting stay as they were.
void TSettingsDialogBase::TreeView1Change()
{
    QTreeWidgetItem* item = TreeView1->currentItem();
    if (!item)
        return;
    for (const auto& [node, page] : FNodes)
        if (node == item) {
            PageStack->setCurrentWidget(page);
            break;
        }
    LastSetting = item->text(0);
}

// Stops at the first refusal in FPages order, so the user gets one problem at a time. CrossCheck
// runs only after the pages have passed and can build on fields that are valid on their own.
std::optional<TPageError> TSettingsDialogBase::ValidateAll() const
{
    for (const TSettingsPage* p : FPages)
        if (auto e = p->Validate())
            return e;
    return CrossCheck();
}

// The page is found by its title, so Error.Page must match it exactly. An error without a matching
// page still shows its message.
void TSettingsDialogBase::Refuse(const TPageError& Error)
{
    LastRefusal = Error;
    for (TSettingsPage* p : FPages)
        if (p->Title() == Error.Page) {
            // Selecting the node also makes this page the LastSetting, through TreeView1Change.
            // The stack is set directly as well, for a page that has no node.
            if (QTreeWidgetItem* n = NodeOf(p))
                TreeView1->setCurrentItem(n);
            PageStack->setCurrentWidget(p);
            break;
        }
    platform::ShowMessage(platform::MsgType::Warning,
                          QStringLiteral("%1: %2").arg(Error.Page, Error.Message), platform::mbOK, this);
    // Set after the message, so that the box does not take the focus from the field.
    if (Error.Field)
        Error.Field->setFocus();
}

// Catching here lets the caller go on with its next step, so an exception costs one line in the
// list and not the work that follows. Lines Fn added to the same list before it threw are kept.
void TSettingsDialogBase::Step(const QString& What, QStringList& Failures, const std::function<void()>& Fn)
{
    try {
        Fn();
    } catch (const std::exception& e) {
        Failures << QStringLiteral("%1: %2").arg(What, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Failures << QStringLiteral("%1 failed.").arg(What);
    }
}

// For "The radio", "/dev/ttyS0" and "no such device" this gives "The radio on /dev/ttyS0 did not
// open: no such device"; an empty Port drops the "on" part.
QString TSettingsDialogBase::DeviceFailure(const QString& Device, const QString& Port, const QString& Reason)
{
    QString line = Port.isEmpty() ? QStringLiteral("%1 did not open: %2").arg(Device, Reason)
                                  : QStringLiteral("%1 on %2 did not open: %3").arg(Device, Port, Reason);
    // The first letter is left out so that "Permission denied" and "permission denied" both match.
    if (Reason.contains(QStringLiteral("ermission")))
        line += QStringLiteral(" (serial ports need membership of the dialout group)");
    return line;
}

// A refusal or a declined confirmation returns with the dialog open and nothing applied. Past that
// point the dialog closes even when a device or the write failed: failures are told, not undone.
void TSettingsDialogBase::OKButtonClick()
{
    LastRefusal.reset();
    if (auto e = ValidateAll()) {
        Refuse(*e);
        return;
    }
    if (!ConfirmApply())
        return;
    QStringList failures;
    {
        // The inner braces end the busy cursor before the message box below opens.
        const platform::TBusyCursor busy;
        // The page shown last goes into this write, not only the next one.
        if (M.Ini)
            M.Ini->Application.LastSetting = LastSetting;
        Step(QStringLiteral("Applying the settings"), failures, [&] { ApplyButtonClick(failures); });
        // Always, also when a step failed: what was applied is kept.
        QString why;
        // WriteAll can fail by returning a text or by throwing; both become one line in the list,
        // and the dialog still reaches accept.
        try {
            why = Devices.WriteAll();
        } catch (...) {
            why = QStringLiteral("the settings could not be written");
        }
        if (!why.isEmpty())
            failures << QStringLiteral("The settings file was not written: %1").arg(why);
    }
    if (!failures.isEmpty()) {
        const QString text = failures.join('\n');
        Devices.Report(text);
        platform::ShowMessage(platform::MsgType::Warning, text, platform::mbOK, this);
    }
    accept();
}

namespace settings {

// Compares each claim with those before it, so the refusal points at the later page and field and
// names the earlier one as the holder. For the values "A", "", "0", "A" the second and third are
// skipped and the fourth clashes with the first.
std::optional<TPageError> FirstClash(const std::vector<TClaim>& Claims)
{
    for (size_t i = 0; i < Claims.size(); ++i) {
        const TClaim& b = Claims[i];
        if (b.Value.isEmpty() || b.Value == QLatin1String("0"))
            continue;
        for (size_t j = 0; j < i; ++j)
            if (Claims[j].Value == b.Value)
                return TPageError{b.Page ? b.Page->Title() : QString(), b.Field,
                                  QStringLiteral("%1 %2 is already used by %3.").arg(b.What, b.Value, Claims[j].What)};
    }
    return std::nullopt;
}

} // namespace settings

// --- The pages both dialogs hold ------------------------------------------------

#include "core/modules/DataModuleFT2K.h"
#include "remote/DMAudioServer.h"
#include "remote/DMServer.h"
#include "shell/settings/SettingsAudioBuffers.h"
#include "shell/settings/SettingsAudioCodecs.h"
#include "shell/settings/SettingsAudioDevices.h"
#include "shell/settings/SettingsAudioServerPort.h"
#include "shell/settings/SettingsCOMPort.h"
#include "shell/settings/SettingsPTT.h"
#include "shell/settings/SettingsServer.h"
#include "shell/settings/SettingsUsers.h"
#include "widgets/COMPortComboBox.h"

#include <QCheckBox>
#include <QLineEdit>

// Clash and the apply steps use these pointers unchecked, so this has to run before them.
void TServerSidePages::Create(QWidget* Parent)
{
    COMPort = new TSettingsCOMPortFrame(Parent);
    Server = new TSettingsServerFrame(Parent);
    Users = new TSettingsUsersFrame(Parent);
    AudioServerPort = new TSettingsAudioServerPortFrame(Parent);
    PTT = new TSettingsPTTFrame(Parent);
    AudioServerDevices = new TSettingsAudioServerDevicesFrame(Parent);
    AudioServerCodecs = new TSettingsAudioServerCodecsFrame(Parent);
    AudioServerBuffers = new TSettingsAudioBuffersFrame(TSettingsAudioBuffersFrame::TSide::Server, Parent);
    AudioServerBuffers->setObjectName(QStringLiteral("FrameAudioServerBuffers"));
}

// Reads the fields and not the modules, so it judges what the user entered before anything is
// applied. Outside a server role only the radio's port and Others are compared.
std::optional<TPageError> TServerSidePages::Clash(bool ServerRole, std::vector<settings::TClaim> Others) const
{
    std::vector<settings::TClaim> devices{
        {COMPort, COMPort->ComPortComboBox, COMPort->ComPortComboBox->COMPort(), QStringLiteral("The radio's port")}};
    if (!ServerRole) {
        devices.insert(devices.end(), Others.begin(), Others.end());
        return settings::FirstClash(devices);
    }
    const bool audio = AudioServerPort->ActivateServerCheckBox->isChecked();
    // A network port and a serial device cannot collide, so each kind gets its own list. An audio
    // server that is switched off claims neither its own port nor the PTT port.
    std::vector<settings::TClaim> ports{
        {Server, Server->PortEdit, Server->PortEdit->text().trimmed(), QStringLiteral("The remote-control server's port")}};
    if (audio)
        ports.push_back({AudioServerPort, AudioServerPort->AudioPortEdit, AudioServerPort->AudioPortEdit->text().trimmed(),
                         QStringLiteral("The audio server's port")});
    if (auto e = settings::FirstClash(ports))
        return e;
    if (audio)
        devices.push_back({PTT, PTT->ComPortComboBox, PTT->ComPortComboBox->COMPort(), QStringLiteral("The PTT port")});
    // Others come last, so a clash with the radio's or the PTT port is refused on the other page.
    devices.insert(devices.end(), Others.begin(), Others.end());
    return settings::FirstClash(devices);
}

void TServerSidePages::ApplyRadio(const TSettingsModules& M, ISettingsDevices& D, bool Reopen, QStringList& Failures)
{
    // port refers to the module's own object, which COMPort->Apply changes, so name and rate are
    // copied first. Were they references too, both sides of the comparison would hold the new
    // values and the radio would never reopen.
    const platform::TComPort& port = M.FT2K->RadioComPort();
    const QString name = port.Port;
    const platform::TBaudRate rate = port.BaudRate;
    COMPort->Apply(M);
    if (Reopen && (port.Port != name || port.BaudRate != rate)) {
        const QString why = D.ReopenRadio();
        if (!why.isEmpty())
            Failures << TSettingsDialogBase::DeviceFailure(QStringLiteral("The radio"), port.Port, why);
    }
}

void TServerSidePages::ApplyControlServer(const TSettingsModules& M, ISettingsDevices& D, bool Reopen,
                                          QStringList& Failures)
{
    const QString host = M.Server->Hostname();
    const auto port = M.Server->Port();
    Server->Apply(M);
    Users->Apply(M);
    // The audio server copies the logins only when it opens.
    if (M.AudioServer) {
        // Has to follow the Apply calls above, as it reads the logins back from M.Server. It also
        // runs when Reopen is false.
        M.AudioServer->RAServer().Authentication().Users = M.Server->Users();
        M.AudioServer->RAServer().Authentication().Password = M.Server->Password();
    }
    // Only what listening depends on reopens: the port, or a name set or
    // cleared. The name itself is read for each greeting, and the page shows
    // it in capitals, so a stored "Shack" would otherwise drop every client
    // at the first OK after start.
    if (Reopen && (M.Server->Port() != port || M.Server->Hostname().isEmpty() != host.isEmpty())) {
        const QString why = D.ReopenControlServer();
        if (!why.isEmpty())
            Failures << TSettingsDialogBase::DeviceFailure(QStringLiteral("The remote-control server"),
                                                           QString::number(M.Server->Port()), why);
    }
}

// Needs M.AudioServer to be set. The port page is applied first because OpenPTT looks at
// ActivateServer. The server reopens last, after the device, codec and buffer pages; a change on
// those three alone does not reopen it.
void TServerSidePages::ApplyAudioServer(const TSettingsModules& M, ISettingsDevices& D, bool Reopen,
                                        QStringList& Failures)
{
    const bool active = M.AudioServer->ActivateServer;
    const auto audioPort = M.AudioServer->RAServer().AudioPort;
    AudioServerPort->Apply(M);
    // std::tuple stores copies here, so ptt keeps the old lines while PTT->Apply changes the
    // originals. A change of one pin type alone counts too.
    const auto pttLines = [&] {
        return std::tuple(M.AudioServer->PTTComPort().Port, M.AudioServer->PinTypeRTS, M.AudioServer->PinTypeDTR);
    };
    const auto ptt = pttLines();
    PTT->Apply(M);
    // A port whose lines changed is closed in its old state and opened anew.
    if (pttLines() != ptt) {
        // Closed even when Reopen is false; only the opening is skipped then.
        D.ClosePTT();
        if (Reopen) {
            const QString why = D.OpenPTT();
            if (!why.isEmpty())
                Failures << TSettingsDialogBase::DeviceFailure(QStringLiteral("The PTT port"),
                                                               M.AudioServer->PTTComPort().Port, why);
        }
    }
    AudioServerDevices->Apply(M);
    AudioServerCodecs->Apply(M);
    AudioServerBuffers->Apply(M);
    if (Reopen && (M.AudioServer->ActivateServer != active || M.AudioServer->RAServer().AudioPort != audioPort)) {
        const QString why = D.ReopenAudioServer();
        if (!why.isEmpty())
            Failures << TSettingsDialogBase::DeviceFailure(QStringLiteral("The audio server"),
                                                           QString::number(M.AudioServer->RAServer().AudioPort), why);
    }
}

// --- The real devices -------------------------------------------------------------

#include "accessories/DataModuleCW.h"
#include "accessories/DataModuleDVK.h"
#include "accessories/DataModuleFlexControl.h"
#include "core/FTCATInterface.h"
#include "remote/RAServer.h"

#include <QFileInfo>

// Server and AudioServer may be null; the methods that need them then do nothing and report no
// failure.
TModuleSettingsDevices::TModuleSettingsDevices(TDMFT2K& FT2K, TDMServer* Server, TDMAudioServer* AudioServer)
    : FFT2K(FT2K), FServer(Server), FAudioServer(AudioServer)
{
}

// Judges by the file system without opening the device, so an empty answer means only that no
// reason was found, as when another program holds the port. The callers then fall back to a
// general text.
QString TModuleSettingsDevices::SerialProblem(const QString& Path)
{
    const QFileInfo f(Path);
    if (!f.exists())
        return QStringLiteral("no such device");
    // DeviceFailure looks for this wording to add its hint about the dialout group.
    if (!f.isReadable() || !f.isWritable())
        return QStringLiteral("permission denied");
    return {};
}

QString TModuleSettingsDevices::ReopenRadio()
{
    TFTCATInterface& engine = FFT2K.FTCATInterface();
    engine.Close();
    if (engine.Open())
        return {};
    // An engine that gives no text still needs a reason here, since an empty result would read as
    // success.
    const QString why = engine.COMPortError();
    return why.isEmpty() ? QStringLiteral("it could not be opened") : why;
}

QString TModuleSettingsDevices::ReopenControlServer()
{
    if (!FServer)
        return {};
    FServer->Close();
    FServer->Open();
    // Open is called in any role, but an inactive server is a failure only where it should listen:
    // in a server role, with a port other than 0 and a name set.
    if (IsServerRole() && FServer->Port() != 0 && !FServer->Hostname().isEmpty() && !FServer->Active())
        return QStringLiteral("the port could not be listened on");
    return {};
}

void TModuleSettingsDevices::ClosePTT()
{
    if (FAudioServer)
        FAudioServer->ClosePTTPort();
}

// Outside a server role, or with the audio server switched off, the port is left alone. An empty
// port name is no failure either, as there is nothing to connect.
QString TModuleSettingsDevices::OpenPTT()
{
    if (!FAudioServer || !IsServerRole() || !FAudioServer->ActivateServer)
        return {};
    FAudioServer->OpenPTTPort();
    if (FAudioServer->PTTComPort().Port.isEmpty() || FAudioServer->PTTComPort().Connected())
        return {};
    const QString why = SerialProblem(FAudioServer->PTTComPort().Port);
    return why.isEmpty() ? QStringLiteral("it could not be opened") : why;
}

QString TModuleSettingsDevices::ReopenAudioServer()
{
    if (!FAudioServer)
        return {};
    FAudioServer->Close();
    // The close above happens in any role, so a server does not stay open once the server role is
    // gone.
    if (!IsServerRole())
        return {};
    FAudioServer->Open();
    if (FAudioServer->ActivateServer && FAudioServer->RAServer().AudioPort != 0 && !FAudioServer->RAServer().Active())
        return QStringLiteral("the port could not be listened on");
    return {};
}

void TModuleSettingsDevices::CloseKeyer()
{
    if (CW)
        CW->Close();
}

// Role is asked at the moment of the call, so the keyer opens in the role that holds then. For a
// remote client an unconnected port is no failure.
QString TModuleSettingsDevices::OpenKeyer()
{
    if (!CW || !Role)
        return {};
    CW->Open(Role());
    const QString port = CW->WinKeyComPort().Port;
    if (port.isEmpty() || Role() == TApplicationType::isRemoteClient || CW->WinKeyComPort().Connected())
        return {};
    const QString why = SerialProblem(port);
    return why.isEmpty() ? QStringLiteral("it could not be opened") : why;
}

void TModuleSettingsDevices::OpenIPC()
{
    if (IIPCServer* ipc = FFT2K.IPCServer(); ipc && ipc->Enabled())
        ipc->Open();
}

QString TModuleSettingsDevices::ReopenRouter()
{
    if (!DVK || !Role)
        return {};
    DVK->Close();
    DVK->Open(Role());
    const QString port = DVK->ComPort().Port;
    // An unconnected port counts as a failure only when the router is in use, has a port name and
    // the role is not the remote client.
    if (!DVK->UseDVK() || port.isEmpty() || Role() == TApplicationType::isRemoteClient || DVK->ComPort().Connected())
        return {};
    const QString why = SerialProblem(port);
    return why.isEmpty() ? QStringLiteral("it could not be opened") : why;
}

// The close comes before the check for use, so a knob that was switched off lets go of its port.
QString TModuleSettingsDevices::ReopenKnob()
{
    if (!FlexControl)
        return {};
    FlexControl->Close();
    if (!FlexControl->UseFlexControl())
        return {};
    FlexControl->Open();
    const QString port = FlexControl->ComPort().Port;
    if (port.isEmpty() || FlexControl->ComPort().Connected())
        return {};
    const QString why = SerialProblem(port);
    return why.isEmpty() ? QStringLiteral("it could not be opened") : why;
}

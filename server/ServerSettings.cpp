/*
 * Builds the server's settings dialog, loads its pages from the modules, checks their serial ports
 * against each other and stores the pages on OK. The constructor creates the pages, passes the
 * tree and the page list to BuildTree, and then runs FormCreate, which fills them between
 * BeginLoading and EndLoading. Pages of absent modules stay null, so each use of them is guarded.
 * ChangedWinKey carries the user's keyer edits from the page's OnChange to ApplyButtonClick, which
 * leaves the keyer alone while the flag is false. Problems met while applying are gathered in the
 * shared Failures list.
 */
#include "server/ServerSettings.h"

#include "server/SettingsServerApplication.h"
#include "shell/settings/SettingsAudioBuffers.h"
#include "shell/settings/SettingsAudioCodecs.h"
#include "shell/settings/SettingsAudioDevices.h"
#include "shell/settings/SettingsAudioServerPort.h"
#include "shell/settings/SettingsCOMPort.h"
#include "shell/settings/SettingsPTT.h"
#include "shell/settings/SettingsServer.h"
#include "shell/settings/SettingsUsers.h"

#include "core/modules/DataModuleFT2K.h"
#include "shell/settings/SettingsDVK.h"
#include "shell/settings/SettingsDevices.h"
#include "shell/settings/SettingsKeyer.h"
#include "shell/settings/SettingsRTTY.h"
#include "platform/MessageBox.h"
#include "widgets/COMPortComboBox.h"

#include <QCheckBox>

TServerSettingsDlg::TServerSettingsDlg(const TSettingsModules& Modules, ISettingsDevices& Devices, QWidget* parent)
    : TSettingsDialogBase(Modules, Devices, parent)
{
    FrameServerApplication = new TSettingsServerApplicationFrame(this);
    ServerSide.Create(this);
    if (M.CW)
        FrameCW = new TSettingsCWFrame(this);
    if (M.RTTY) {
        FrameMMTTY = new TSettingsMMTTYFrame(this);
        // Running the engine on a client is the station program's business.
        FrameMMTTY->RunMMTTYLocalCheckBox->hide();
    }
    // The checkbox's parent is hidden so that its surrounding group goes too. If the checkbox sits
    // directly on the page, the parent is FrameDVK itself, and hiding that would take the whole
    // page away.
    if (M.DVK) {
        FrameDVK = new TSettingsDVKFrame(this);
        // Playing messages on a client is the station program's business.
        if (QWidget* group = FrameDVK->PlayMessagesCheckBox->parentWidget(); group && group != FrameDVK)
            group->hide();
    }
    if (M.FT2K->IPCServer())
        FrameIPC = new TSettingsIPCFrame(this);
    const TServerSidePages& s = ServerSide;
    // The number is the depth in the tree. A heading may show the same page as one of its
    // children: "Remote Server" and "Port" both lead to s.Server. Entries of absent modules carry
    // a null page here.
    const std::vector<TSettingsNode> tree{
        {"Application", 1, FrameServerApplication},
        {"Radio COM Port", 1, s.COMPort},
        {"Remote Server", 1, s.Server},
        {"Port", 2, s.Server},
        {"Users", 2, s.Users},
        {"Remote Audio Server", 1, s.AudioServerPort},
        {"Server Port", 2, s.AudioServerPort},
        {"Server PTT", 2, s.PTT},
        {"Server Devices", 2, s.AudioServerDevices},
        {"Server Codecs", 2, s.AudioServerCodecs},
        {"Server Audio Buffers", 2, s.AudioServerBuffers},
        {"WinKeyer", 1, FrameCW},
        {"Devices", 1, FrameDVK},
        {"DVK", 2, FrameDVK},
        {"fldigi", 2, FrameMMTTY},
        {"IPC", 2, FrameIPC},
    };
    // Unlike the tree, this list names each page once; a repeated entry would be filled twice.
    std::vector<TSettingsPage*> pages{FrameServerApplication, s.COMPort,           s.Server,
                                      s.Users,                s.AudioServerPort,   s.PTT,
                                      s.AudioServerDevices,   s.AudioServerCodecs, s.AudioServerBuffers};
    // Null pages are left out because FormCreate calls Fill through the page pointers without a
    // check.
    for (TSettingsPage* p : std::initializer_list<TSettingsPage*>{FrameCW, FrameMMTTY, FrameDVK, FrameIPC})
        if (p)
            pages.push_back(p);
    BuildTree(tree, pages);
    // Filling the page can raise OnChange as well, so changes seen while loading do not count as
    // the user's edits.
    if (FrameCW)
        FrameCW->OnChange = [this] {
            if (!SettingsLoading())
                ChangedWinKey = true;
        };
    FormCreate();
}

void TServerSettingsDlg::FormCreate()
{
    BeginLoading();
    for (TSettingsPage* p : Pages())
        p->Fill(M);
    // Run by hand after the fill, so that what depends on the checkbox matches the loaded state;
    // it still falls within the loading bracket.
    if (FrameDVK)
        FrameDVK->UseDVKCheckBoxClick();
    // Cleared after the last step that could set them, so the dialog opens with no edits recorded.
    ChangedWinKey = ChangedCodec = false;
    EndLoading();
}

std::optional<TPageError> TServerSettingsDlg::CrossCheck() const
{
    // The ports claimed outside the ServerSide pages, each with the page and control to point at
    // and a name for the message. The keyer's port counts whenever its page exists, the router's
    // only while "use DVK" is ticked. The values come from the widgets, so the check sees edits
    // that are not stored yet.
    std::vector<settings::TClaim> others;
    if (FrameCW)
        others.push_back({FrameCW, FrameCW->COMPortComboBox, FrameCW->COMPortComboBox->COMPort(),
                          QStringLiteral("The keyer's port")});
    if (FrameDVK && FrameDVK->UseDVKCheckBox->isChecked())
        others.push_back({FrameDVK, FrameDVK->ComPortComboBox, FrameDVK->ComPortComboBox->COMPort(),
                          QStringLiteral("The router's port")});
    return ServerSide.Clash(true, others);
}

// Asked when OK is pressed, not shown beforehand: who is logged in may
// change while the dialog is open, and Cancel here keeps every edit.
bool TServerSettingsDlg::ConfirmApply()
{
    // Calling an empty std::function would throw, so an unset LoggedInUsers counts as nobody
    // logged in and OK goes ahead without a question.
    const QStringList users = LoggedInUsers ? LoggedInUsers() : QStringList();
    if (users.isEmpty())
        return true;
    platform::MessageRequest ask;
    ask.type = platform::MsgType::Question;
    ask.text = QStringLiteral("OK restarts the servers with the new settings and drops every logged-in client; "
                              "each must connect again.\n\nLogged in now: %1")
                   .arg(users.join(QStringLiteral(", ")));
    ask.buttons = platform::mbOK | platform::mbCancel;
    ask.defaultButton = platform::mbOK;
    return platform::ShowMessage(ask, this) == platform::mbOK;
}

void TServerSettingsDlg::ApplyButtonClick(QStringList& Failures)
{
    FrameServerApplication->Apply(M);
    // The owner's cycle closes and reopens every device after OK; only the
    // IPC server, which that cycle leaves alone, is switched here.
    Step(QStringLiteral("Radio COM Port"), Failures, [&] { ServerSide.ApplyRadio(M, Devices, false, Failures); });
    if (FrameIPC) {
        // Settings are stored before OpenIPC, so the IPC server is switched with the new values.
        // Both steps report under the same title.
        Step(FrameIPC->Title(), Failures, [&] { FrameIPC->Apply(M); });
        Step(FrameIPC->Title(), Failures, [&] { Devices.OpenIPC(); });
    }
    Step(QStringLiteral("Remote Server"), Failures,
         [&] { ServerSide.ApplyControlServer(M, Devices, false, Failures); });
    Step(QStringLiteral("Remote Audio Server"), Failures,
         [&] { ServerSide.ApplyAudioServer(M, Devices, false, Failures); });
    // The keyer is closed before its settings are replaced, while the module still holds the
    // values it was opened with. Without an edit, neither step runs.
    if (FrameCW && ChangedWinKey)
        Step(FrameCW->Title(), Failures, [&] {
            Devices.CloseKeyer();
            FrameCW->Apply(M);
        });
    if (FrameMMTTY)
        Step(FrameMMTTY->Title(), Failures, [&] { FrameMMTTY->Apply(M); });
    if (FrameDVK)
        Step(FrameDVK->Title(), Failures, [&] { FrameDVK->Apply(M); });
}

// The main window with the message and playback modules: keys, menu, the
// message window and the playback window bound to the modules' actions.
#include "tests/shell/MainFormFixture.h"

#include "accessories/DataModuleDVK.h"
#include "accessories/DataModuleFlexControl.h"
#include "accessories/DataModuleMessages.h"
#include "accessories/DataModulePlayback.h"
#include "accessories/MessagePanel.h"
#include "shell/Playback.h"
#include "shell/MainStatusBar.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/FakeSoundPlayer.h"
#include "tests/support/RemotePartnerFakes.h"
#include "tests/support/TextFit.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

// Qt's own entry for a key press that may be a shortcut, as its test
// library uses it.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace {

// Create() runs the BeforeFormCreate hook, so messages, playback and form are empty until a test
// has called it. The modules belong to the fixture and the window gets plain pointers to them,
// which sets the order of destruction below.
class MainFormMessagesTest : public MainFormTest {
protected:
    MainFormMessagesTest()
    {
        BeforeFormCreate = [this](TMainForm& f) {
            messages = std::make_unique<TDMMessages>(Engine());
            playback = std::make_unique<TDMPlayback>(Engine());
            f.SetMessages(messages.get());
            f.SetPlayback(playback.get());
        };
    }
    // The form belongs to the base class, whose members die after the ones declared here. It is
    // dropped by hand, or the window would still point at modules already deleted.
    ~MainFormMessagesTest() override { form.reset(); }
    // Actions of the window that a key reaches.
    QList<QAction*> HoldersOf(const QKeySequence& key) const
    {
        // Collects each holder instead of stopping at the first, so comparing with a one-element
        // list catches a missing holder and a doubled one. Qt triggers neither of two actions that
        // share a shortcut in the same window.
        QList<QAction*> out;
        for (QAction* a : form->actions())
            if (a->shortcuts().contains(key))
                out << a;
        return out;
    }

    std::unique_ptr<TDMMessages> messages;
    std::unique_ptr<TDMPlayback> playback;
};

TEST_F(MainFormMessagesTest, EachMessageAndPlaybackKeyHasOneHolderAndReachesIt)
{
    Create();
    for (int n = 1; n <= TDMPlayback::kChannels; ++n) {
        // Qt's function key codes follow one another, so n = 2 gives Key_F1 + 1, which is Ctrl+F2.
        const QKeySequence key(Qt::CTRL | Qt::Key(Qt::Key_F1 + n - 1));
        EXPECT_EQ(HoldersOf(key), QList<QAction*>{playback->PlaybackAction(n)}) << n;
    }
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(HoldersOf(QKeySequence(Qt::Key(Qt::Key_F1 + n - 1))), QList<QAction*>{messages->MessageAction(n)}) << n;
    EXPECT_EQ(HoldersOf(QKeySequence(Qt::Key_Escape)), QList<QAction*>{messages->EscapeAction});

    form->show();
    QApplication::setActiveWindow(form.get());
    QApplication::processEvents();
    // Qt matches a window's shortcuts only while that window is active. Stopping here tells a
    // failed activation from a key that reaches nothing.
    ASSERT_EQ(QApplication::activeWindow(), form.get());
    int played = 0;
    QObject::connect(playback->PlaybackAction(2), &QAction::triggered, [&] { ++played; });
    // Goes through Qt's shortcut matching. A plain key event sent to the form would be handed to
    // the widget and skip it.
    qt_sendShortcutOverrideEvent(form.get(), 0, Qt::Key_F2, Qt::ControlModifier, QString(), false, 1);
    EXPECT_EQ(played, 1);
}

TEST_F(MainFormMessagesTest, WindowsAndMenuFollowTheModulesAndTheModeType)
{
    Create();
    messages->SetMessageCaption(TModeType::mtCW, 1, QStringLiteral("CQ"));
    messages->SetMessageCaption(TModeType::mtPhone, 1, QStringLiteral("CQ voice"));
    playback->SetPlaybackCaptionPhone(2, QStringLiteral("Contest call"));
    // Goes to digital and back, so the checks see the window after a change into CW and not in the
    // mode it started with.
    form->DoModeChange(TModeType::mtDigital);
    form->DoModeChange(TModeType::mtCW);
    EXPECT_EQ(form->MessagePanel->Button(1)->text(), QStringLiteral("CQ"));
    EXPECT_EQ(form->MessagePanel->PanelCaptionLabel->text(), QStringLiteral("CW Messages"));
    // The playback window counts its buttons from 0 and the module its channels from 1: Button(0)
    // holds channel 1, and Button(1) below shows the caption given to channel 2. The message
    // panel's Button(1) is message 1.
    EXPECT_EQ(form->PlaybackForm->Button(0)->defaultAction(), playback->PlaybackAction(1));

    Engine().SetModeType(TModeType::mtPhone);
    form->DoModeChange(TModeType::mtPhone);
    EXPECT_EQ(messages->ModeType(), TModeType::mtPhone);
    EXPECT_EQ(form->MessagePanel->Button(1)->text(), QStringLiteral("CQ voice"));
    EXPECT_EQ(form->MessagePanel->PanelCaptionLabel->text(), QStringLiteral("DVK Messages"));
    EXPECT_EQ(form->PlaybackForm->Button(1)->text(), QStringLiteral("Contest call"));

    QMenu* menu = form->findChild<QMenu*>(QStringLiteral("MessagesMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->actions().contains(messages->MessageAction(11)));
    EXPECT_TRUE(menu->actions().contains(playback->PlaybackAction(5)));
}

// On a client the voice messages are the station's router's. Gone there,
// it is said, the message window greys and F1 in phone plays nothing and
// says so again; its return passes, and a dropped link ends what was said.
TEST_F(MainFormMessagesTest, TheStationsRouterGoneIsSaidAndItsKeysRefusedOnAClient)
{
    // The keyer, the link and the target are locals that the window and the messages module only
    // point at. They have to be unhooked at the end of the body.
    TDMDVK dvk(std::make_unique<testsupport::FakeComPort>(), nullptr, std::make_unique<testsupport::FakeSoundPlayer>());
    testsupport::RecordingClient link;
    dvk.SetRemote(nullptr, &link);
    TDVKMessageTarget target(dvk);
    WriteSettings("[General]\nApplicationType=3\n");
    Create();
    form->SetDVK(&dvk);
    form->MessagePanel->SetMicroHAMInterface(&dvk.MicroHamInterface);
    messages->SetVoiceKeyer(&target);
    dvk.Open(TApplicationType::isRemoteClient, true);
    Engine().PrepareRX();
    Engine().SetModeA(TMode::mdUSB);
    Engine().SetModeType(TModeType::mtPhone);
    form->DoModeChange(TModeType::mtPhone);
    form->show();
    QApplication::setActiveWindow(form.get());
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), form.get());
    TMainStatusBar& bar = *form->StatusBarPanel;
    // F1 takes the whole path: the window's action, the messages module, the target, the keyer and
    // the link, where the line sent is recorded. The same press is used with the router there,
    // gone and back.
    const auto pressF1 = [&] {
        qt_sendShortcutOverrideEvent(form.get(), 0, Qt::Key_F1, Qt::NoModifier, QString(), false, 1);
        qt_sendShortcutOverrideEvent(form.get(), 0, Qt::Key_unknown, Qt::NoModifier, QString(), false, 1);
    };
    const QString away = "The station's router went away: voice messages are not played until it is back.";

    dvk.HandleCommandRcvdFromClient("ZA1;ZD1;"); // the login's
    pressF1();
    EXPECT_EQ(link.Lines, QStringList{"DV:MP1;"});
    EXPECT_TRUE(form->MessagePanel->isEnabled());

    dvk.HandleCommandRcvdFromClient("ZA0;");
    EXPECT_EQ(bar.Notice(TNoticeSource::Router), away);
    EXPECT_FALSE(form->MessagePanel->isEnabled());
    // Forgets the line from the first press, so an empty list proves that the second one sent
    // nothing.
    link.Lines.clear();
    // Puts another notice on top of the router's. The refused F1 must then bring the router's back
    // to the front of Notices(), which lists the newest first.
    form->ShowNotice(TNoticeSource::Message, "DX de QX2BB: VK2ABC 14025.0 CQ");
    pressF1();
    EXPECT_TRUE(link.Lines.isEmpty()) << link.Lines.join(u' ').toStdString();
    EXPECT_EQ(bar.Notices().value(0), away) << "said again, newest";

    dvk.HandleCommandRcvdFromClient("ZA1;ZD1;");
    EXPECT_EQ(bar.Notice(TNoticeSource::Router), "");
    EXPECT_EQ(bar.Notice(TNoticeSource::Message), "The station's router is back.");
    EXPECT_TRUE(form->MessagePanel->isEnabled());
    pressF1();
    EXPECT_EQ(link.Lines, QStringList{"DV:MP1;"});
    // Lets the passing "is back" message run out, so finding it after the dropped link below could
    // only mean that it was said again.
    timers.Advance(TMainStatusBar::kPassingMs);

    dvk.HandleCommandRcvdFromClient("ZA0;");
    ASSERT_EQ(bar.Notice(TNoticeSource::Router), away);
    // Losing the link ends what the station said without counting as the router's return: the
    // notice goes and the panel is enabled, but no "is back" appears.
    form->DoClientConnection(TConnection::conDisconnected, "Home dropped the link");
    EXPECT_EQ(bar.Notice(TNoticeSource::Router), "");
    EXPECT_TRUE(form->MessagePanel->isEnabled());
    EXPECT_FALSE(bar.Notices().contains("The station's router is back."));
    // Logged in again to a station without its router: nothing came back.
    dvk.HandleCommandRcvdFromClient("ZA0;");
    // The first ZA0 raised the notice because a ZA1 had come before it on that link. After the
    // drop there has been none, so the same command is no news.
    EXPECT_EQ(bar.Notice(TNoticeSource::Router), "");
    // dvk and target die when the body ends, before the fixture's destructor drops the form, so
    // each pointer to them is taken back first.
    form->MessagePanel->SetMicroHAMInterface(nullptr);
    form->SetDVK(nullptr);
    messages->SetVoiceKeyer(nullptr);
}

// The playback window as the main window binds it: each button holds only
// the module's action (the placeholder left beside it gave the button a
// menu, whose arrow sat over the channel's digit), and every caption reads
// whole.
TEST_F(MainFormMessagesTest, ThePlaybackWindowsButtonsShowTheirChannelsWhole)
{
    Create();
    form->PlaybackWindowAction->trigger();
    QCoreApplication::processEvents();
    TPlaybackForm* window = form->PlaybackForm;
    ASSERT_TRUE(window->isVisible());
    for (int n = 1; n <= TDMPlayback::kChannels; ++n) {
        QToolButton* b = window->Button(n - 1);
        EXPECT_EQ(b->text(), QStringLiteral("Playback Channel %1").arg(n));
        // Compares the whole list of actions, so a second action left on the button fails even
        // when its text is right.
        EXPECT_EQ(b->actions(), QList<QAction*>{playback->PlaybackAction(n)}) << n;
    }
    const auto found = testsupport::UnreadableTexts(*window);
    EXPECT_TRUE(found.empty()) << testsupport::Describe(found).toStdString();

    // Bound back to the placeholders: still one action per button.
    window->SetActions(window->Placeholders());
    EXPECT_EQ(window->Button(0)->actions(), QList<QAction*>{window->Placeholders()[0]});
}

} // namespace

namespace {

TEST_F(MainFormTest, TheKnobsMenuItemShowsWhileTheKnobIsInUse)
{
    std::unique_ptr<TDMFlexControl> knob;
    // The hook holds a reference to the local knob, so Create() has to be called within this body.
    BeforeFormCreate = [&](TMainForm& f) {
        knob = std::make_unique<TDMFlexControl>(Engine(), std::make_unique<testsupport::FakeComPort>());
        f.SetFlexControl(knob.get());
    };
    Create();
    form->UpdateToolWindows();
    EXPECT_FALSE(form->FlexControlAction->isVisible());
    knob->SetPort(QStringLiteral("/dev/ttyACM0"));
    knob->SetUseFlexControl(true);
    form->UpdateToolWindows();
    EXPECT_TRUE(form->FlexControlAction->isVisible());
    // knob is a local and dies before the fixture does. The window that points at it goes first.
    form.reset();
}

} // namespace

// The message keys with the CAT engine connected and its commands recorded,
// the real CW module as a remote client (its lines recorded), and recording
// RTTY and voice-keyer partners.
#include "accessories/DataModuleCW.h"
#include "accessories/DataModuleDVK.h"
#include "accessories/DataModuleMessages.h"
#include "accessories/MessagePanel.h"
#include "accessories/SetRTTYMessage.h"
#include "core/FTCATInterface.h"
#include "platform/ModalDialog.h"
#include "platform/core/IniFile.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/FakeSoundPlayer.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RemotePartnerFakes.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QToolButton>
#include <QWidget>

// Qt's own entry for a key press that may be a shortcut, as its test
// library uses it.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace {

// Runs the key through Qt's shortcut lookup instead of posting a plain key event, so a matching
// QAction fires during the call. Callers check what the action did and ignore the returned flag.
// The widget's window must be active, or window shortcuts do not match.
bool PressShortcut(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    return qt_sendShortcutOverrideEvent(w, 0, key, mods, QString(), false, 1);
}

using testsupport::RecordingClient;

// Stands in for the RTTY partner and logs each call as a short string, so a test compares text and
// order in one list.
class RecordingRTTY final : public IMessageRTTY {
public:
    bool UseMMTTYEngine() const override { return use; }
    void SendMessage(const QString& Text) override { calls << QStringLiteral("send ") + Text; }
    void Clear() override { calls << QStringLiteral("clear"); }
    // Read on each UseMMTTYEngine call, so a test can flip it between two presses.
    bool use = true;
    QStringList calls;
};

// Router calls and local-playback calls go into the same list, so their relative order is visible:
// pressing key 3 must give "play 3" and then "local 3".
class RecordingVoiceKeyer final : public IMessageVoiceKeyer {
public:
    void PlayMessage(int32_t n) override { calls << QStringLiteral("play %1").arg(n); }
    void AbortMessage() override { calls << QStringLiteral("abort"); }
    void PlayLocalMessage(int32_t n) override { calls << QStringLiteral("local %1").arg(n); }
    void StopLocalMessage() override { calls << QStringLiteral("stop local"); }
    QStringList calls;
};

// Wires one TDMMessages to recorders at each way out: CAT commands land in sent, the CW module's
// remote lines in client, and the partner calls in rtty and voice. Members are destroyed in
// reverse order, so messages goes before the partners it points to, and cw before the client it
// was given.
class DataModuleMessagesTest : public ::testing::Test {
protected:
    DataModuleMessagesTest()
    {
        // From here on the engine's commands are collected in sent, including any it issues during
        // set-up. That is why the helpers clear the list before a check.
        engine.OnCATCommandTX = [this](const QString& c) { sent << c; };
        engine.SetComState(TComState::csConnected);
        auto p = std::make_unique<testsupport::FakeComPort>();
        cw = std::make_unique<TDMCW>(std::move(p));
        // The remote client is attached before Open, so lines sent while opening go to the
        // recorder too. They are dropped at the end of this constructor.
        cw->SetRemote(nullptr, &client);
        cw->Open(TApplicationType::isRemoteClient);
        messages.SetCW(cw.get());
        messages.SetRTTY(&rtty);
        messages.SetVoiceKeyer(&voice);
        // A callback rather than a stored value: changing inUse in a test takes effect on the next
        // press.
        messages.MessagesInUse = [this] { return inUse; };
        // The lower case matters to two tests: the hint shows the text as stored, "cq test", while
        // the line to the server must read "WK:CQ TEST;".
        messages.SetMessage(TModeType::mtCW, 1, QStringLiteral("cq test"));
        messages.SetMessage(TModeType::mtDigital, 3, QStringLiteral("RYRY <CALL>"));
        client.Lines.clear();
    }
    // The runners that tests install capture their local variables by reference, so none may stay
    // installed once the test body has returned.
    ~DataModuleMessagesTest() override { platform::SetModalRunner({}); }
    void RadioMode(TMode mode)
    {
        // The mode is set after PrepareRX, and sent is cleared last, so commands caused by the
        // mode change are not mistaken for output of the next key.
        engine.PrepareRX();
        engine.SetModeA(mode);
        sent.clear();
    }
    // Everything the key sent anywhere.
    QStringList Press(int n)
    {
        // All four recorders are emptied first, so the result holds this press alone. The lists
        // are joined in a fixed order (CAT, remote lines, RTTY, voice), which therefore says
        // nothing about timing between different recorders.
        sent.clear();
        client.Lines.clear();
        rtty.calls.clear();
        voice.calls.clear();
        // Triggering a disabled QAction does nothing, so an empty result can come from the
        // action's state as well as from the routing.
        messages.MessageAction(n)->trigger();
        return sent + client.Lines + rtty.calls + voice.calls;
    }

    // Declared ahead of the engine, so it is constructed before it and destroyed after it.
    testsupport::ManualTimers timers;
    TFTCATInterface engine;
    QStringList sent;
    RecordingClient client;
    RecordingRTTY rtty;
    RecordingVoiceKeyer voice;
    std::unique_ptr<TDMCW> cw;
    // Constructed with the engine, so it must stay below it in the member list.
    TDMMessages messages{engine};
    // False sends the phone keys to the radio's own messages instead of the voice keyer.
    bool inUse = true;
};

// The mode type stays CW throughout, and the radio's mode picks the route. For key 1, USB and LSB
// give the CAT command "PB01;", which carries only the number. CW and CW_R give a keyer line that
// carries the text. The other four modes in the table must send nothing at all.
TEST_F(DataModuleMessagesTest, CwKeysDependOnTheRadiosMode)
{
    messages.SetModeType(TModeType::mtCW);
    struct Row {
        TMode mode;
        QStringList out;
    } rows[] = {
        {TMode::mdUSB, {"PB01;"}},         {TMode::mdLSB, {"PB01;"}},
        {TMode::mdCW, {"WK:CQ TEST;"}},    {TMode::mdCW_R, {"WK:CQ TEST;"}},
        {TMode::mdFM, {}},                 {TMode::mdAM, {}},
        {TMode::mdFSK, {}},                {TMode::mdPKT_U, {}},
    };
    for (const Row& r : rows) {
        RadioMode(r.mode);
        EXPECT_EQ(Press(1), r.out) << int(r.mode);
    }
    RadioMode(TMode::mdCW);
    // The fixture never sets message 10, so the expected text is the default that TDMMessages
    // starts with.
    EXPECT_EQ(Press(10), QStringList{"WK:<CALL> TU <RST> BK;"}) << "no logbook: macros stay as written";
}

// With the keyer in use, one press makes two calls, router message and local file, and no CAT
// command even though the radio is in USB. With it out of use, the same key falls back to "PB03;".
TEST_F(DataModuleMessagesTest, PhoneKeysUseTheVoiceKeyerWhenItIsInUse)
{
    messages.SetModeType(TModeType::mtPhone);
    RadioMode(TMode::mdUSB);
    EXPECT_EQ(Press(3), (QStringList{"play 3", "local 3"}));
    inUse = false;
    EXPECT_EQ(Press(3), QStringList{"PB03;"});
}

// The text reaches the RTTY partner with <CALL> still in place. When the engine is not used there
// is no fallback to another route.
TEST_F(DataModuleMessagesTest, DigitalKeysSendThroughTheRttyEngineOnlyWhenItIsUsed)
{
    messages.SetModeType(TModeType::mtDigital);
    EXPECT_EQ(Press(3), QStringList{"send RYRY <CALL>"});
    rtty.use = false;
    EXPECT_TRUE(Press(3).isEmpty());
    messages.SetModeType(TModeType::mtAll);
    rtty.use = true;
    // The engine is switched back on first, so the empty result can only be due to mtAll.
    EXPECT_TRUE(Press(3).isEmpty());
}

// Each mode type has its own set of abort calls. Digital clears the RTTY engine and also aborts
// the voice keyer, but does not stop local playback as phone does.
TEST_F(DataModuleMessagesTest, EscapeAbortsWhatTheModeTypeSends)
{
    struct Row {
        TModeType type;
        QStringList out;
    } rows[] = {
        {TModeType::mtCW, {"WC:;"}},
        {TModeType::mtPhone, {"abort", "stop local"}},
        {TModeType::mtDigital, {"abort", "clear"}},
    };
    for (const Row& r : rows) {
        messages.SetModeType(r.type);
        // Press is no help here because it triggers a message key, so the recorders are emptied by
        // hand for each row.
        client.Lines.clear();
        voice.calls.clear();
        rtty.calls.clear();
        messages.EscapeAction->trigger();
        EXPECT_EQ(client.Lines + voice.calls + rtty.calls, r.out) << int(r.type);
    }
    // Clear empties the keyer whatever the mode type; a server's client
    // line ends up here too.
    client.Lines.clear();
    // Digital is chosen because Escape sent no "WC:;" in that mode type above, so the line seen
    // here must come from Clear itself.
    messages.SetModeType(TModeType::mtDigital);
    messages.Clear();
    EXPECT_EQ(client.Lines, QStringList{"WC:;"});
}

// Message 1 has a caption in all three mode types but a text only in CW, and message 2 has
// neither. That separates the fallbacks: a missing caption shows "Msg 2", a missing text hints
// "<empty>", and phone, which has no texts, hints "Msg n".
TEST_F(DataModuleMessagesTest, ModeTypeSetsCaptionsHintsAndEnabledActions)
{
    messages.SetMessageCaption(TModeType::mtCW, 1, QStringLiteral("CQ"));
    messages.SetMessageCaption(TModeType::mtPhone, 1, QStringLiteral("CQ voice"));
    messages.SetMessageCaption(TModeType::mtDigital, 1, QStringLiteral("CQ rtty"));
    struct Row {
        TModeType type;
        QString caption1, hint1, hint2, header;
        // extra covers message keys 10 and 11, set covers the edit actions, and clear the Clear
        // action. Phone turns all three off, while Escape stays enabled in each row.
        bool extra, set, clear;
    } rows[] = {
        {TModeType::mtCW, "CQ", "cq test", "<empty>", "Set CW Messages...", true, true, true},
        {TModeType::mtPhone, "CQ voice", "Msg 1", "Msg 2", "Set Messages...", false, false, false},
        {TModeType::mtDigital, "CQ rtty", "<empty>", "<empty>", "Set RTTY Messages...", true, true, true},
    };
    for (const Row& r : rows) {
        messages.SetModeType(r.type);
        const std::string at = std::to_string(int(r.type));
        EXPECT_EQ(messages.MessageAction(1)->text(), r.caption1) << at;
        EXPECT_EQ(messages.MessageAction(2)->text(), QStringLiteral("Msg 2")) << at;
        EXPECT_EQ(messages.MessageAction(1)->toolTip(), r.hint1) << at;
        EXPECT_EQ(messages.MessageAction(2)->toolTip(), r.hint2) << at;
        EXPECT_EQ(messages.SetMessagesAction->text(), r.header) << at;
        EXPECT_EQ(messages.MessageAction(10)->isEnabled(), r.extra) << at;
        EXPECT_EQ(messages.MessageAction(11)->isEnabled(), r.extra) << at;
        EXPECT_EQ(messages.SetMessagesAction->isEnabled(), r.set) << at;
        EXPECT_EQ(messages.SetMessageAction(1)->isEnabled(), r.set) << at;
        EXPECT_EQ(messages.ClearAction->isEnabled(), r.clear) << at;
        EXPECT_TRUE(messages.EscapeAction->isEnabled()) << at;
    }
    // mtAll changes nothing but the hints.
    messages.SetModeType(TModeType::mtAll);
    // The caption is left over from the digital row, which ran last in the loop, so the order of
    // the rows matters here.
    EXPECT_EQ(messages.MessageAction(1)->text(), QStringLiteral("CQ rtty"));
    EXPECT_EQ(messages.MessageAction(1)->toolTip(), QStringLiteral("Msg 1"));
}

// Covers three cases of a stored caption: present, present but empty (message 2) and absent
// (message 3). The last two both show "<empty>".
TEST_F(DataModuleMessagesTest, SettingsRoundTripWithAnEmptyCaption)
{
    platform::TMemIniFile ini;
    ini.WriteString(QStringLiteral("CWMessage"), QStringLiteral("Msg1"), QStringLiteral("CQ DE <MYCALL>"));
    ini.WriteString(QStringLiteral("CWMessageCaption"), QStringLiteral("Msg1"), QStringLiteral("CQ"));
    ini.WriteString(QStringLiteral("CWMessageCaption"), QStringLiteral("Msg2"), QString());
    ini.WriteString(QStringLiteral("FSKMessage"), QStringLiteral("Msg11"), QStringLiteral("TU"));
    // Set before IniRead so that the read could overwrite it. It must survive, because voice
    // captions are not taken from the file.
    messages.SetMessageCaption(TModeType::mtPhone, 4, QStringLiteral("Bank name"));
    messages.IniRead(ini);
    EXPECT_EQ(messages.GetMessage(TModeType::mtCW, 1), QStringLiteral("CQ DE <MYCALL>"));
    // Message 10 had a default text before the read, so an absent key replaces the default with an
    // empty string rather than keeping it.
    EXPECT_EQ(messages.GetMessage(TModeType::mtCW, 10), QString()) << "an absent text reads empty";
    EXPECT_EQ(messages.GetMessageCaption(TModeType::mtCW, 2), QStringLiteral("<empty>"));
    EXPECT_EQ(messages.GetMessageCaption(TModeType::mtCW, 3), QStringLiteral("<empty>"));
    EXPECT_EQ(messages.GetMessageCaption(TModeType::mtCW, 10), QStringLiteral("INS Msg"));
    EXPECT_EQ(messages.GetMessageCaption(TModeType::mtPhone, 4), QStringLiteral("Bank name")) << "voice captions are not read";
    EXPECT_EQ(messages.MessageAction(2)->text(), QStringLiteral("<empty>"));

    platform::TMemIniFile written;
    messages.IniWrite(written);
    // Nine captions against eleven texts: keys 10 and 11 have fixed captions such as "INS Msg",
    // which are not stored.
    EXPECT_EQ(written.ReadSection(QStringLiteral("CWMessageCaption")).size(), 9);
    EXPECT_EQ(written.ReadSection(QStringLiteral("CWMessage")).size(), 11);
    // The default "x" would come back if the key were missing. An empty result therefore proves
    // that the key was written, and written empty rather than as the shown "<empty>".
    EXPECT_EQ(written.ReadString(QStringLiteral("CWMessageCaption"), QStringLiteral("Msg2"), QStringLiteral("x")), QString());
    EXPECT_EQ(written.ReadString(QStringLiteral("CWMessageCaption"), QStringLiteral("Msg1"), {}), QStringLiteral("CQ"));
    EXPECT_EQ(written.ReadString(QStringLiteral("FSKMessage"), QStringLiteral("Msg11"), {}), QStringLiteral("TU"));
    EXPECT_FALSE(written.ReadSections().contains(QStringLiteral("DVKMessageCaption")));

    // A fresh object reads what the first one wrote and must match it for all messages. Phone is
    // left out because its captions are not stored.
    TDMMessages again{engine};
    again.IniRead(written);
    for (TModeType t : {TModeType::mtCW, TModeType::mtDigital})
        for (int n = 1; n <= TDMMessages::kMessages; ++n) {
            EXPECT_EQ(again.GetMessage(t, n), messages.GetMessage(t, n)) << n;
            EXPECT_EQ(again.GetMessageCaption(t, n), messages.GetMessageCaption(t, n)) << n;
        }
}

TEST_F(DataModuleMessagesTest, KeysOfTheActions)
{
    // Qt's function key codes are consecutive, so n = 3 gives Key_F1 + 2, which is F3. Shift with
    // the same key opens the edit dialog.
    for (int n = 1; n <= 9; ++n) {
        EXPECT_EQ(messages.MessageAction(n)->shortcut(), QKeySequence(Qt::Key(Qt::Key_F1 + n - 1))) << n;
        EXPECT_EQ(messages.SetMessageAction(n)->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key(Qt::Key_F1 + n - 1))) << n;
    }
    EXPECT_EQ(messages.MessageAction(10)->shortcut(), QKeySequence(Qt::Key_Insert));
    EXPECT_EQ(messages.SetMessageAction(10)->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    EXPECT_TRUE(messages.MessageAction(11)->shortcuts().isEmpty()) << "the keypad plus is the main window's";
    EXPECT_EQ(messages.EscapeAction->shortcut(), QKeySequence(Qt::Key_Escape));
}

// Shift with the main keyboard's "=" arrives as "=" or, on US layouts, as
// "+"; both edit message 11, the keypad's plus does not.
TEST_F(DataModuleMessagesTest, ShiftEqualsReachesSetMessage11WithBothKeyCodes)
{
    messages.SetModeType(TModeType::mtCW);
    int opened = 0;
    // Counts the dialogs and cancels each, so no message changes between presses.
    platform::SetModalRunner([&](QDialog& d) {
        ++opened;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Set CW Message + key"));
        return int(QDialog::Rejected);
    });
    QWidget window;
    // The widget only refers to the actions and messages still owns them. Without this they belong
    // to no window and their shortcuts could not match.
    window.addActions(messages.Actions());
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    // Stops the test here if the window did not become active, since the shortcuts below would
    // then fail for a reason unrelated to the keys.
    ASSERT_EQ(QApplication::activeWindow(), &window);
    PressShortcut(&window, Qt::Key_Equal, Qt::ShiftModifier);
    EXPECT_EQ(opened, 1);
    PressShortcut(&window, Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_EQ(opened, 2);
    PressShortcut(&window, Qt::Key_Plus, Qt::ShiftModifier | Qt::KeypadModifier);
    EXPECT_EQ(opened, 2);
    // F1 reaches message 1 the same way.
    RadioMode(TMode::mdUSB);
    // The mode type is still CW, but the radio was just put in USB, so F1 gives the CAT command
    // and not a keyer line.
    PressShortcut(&window, Qt::Key_F1);
    EXPECT_EQ(sent, QStringList{"PB01;"});
}

// "<empty>" is what a button without a caption shows, not a caption: the
// edit starts empty with it as a hint, and OK without a change stores none.
TEST_F(DataModuleMessagesTest, AnEmptyCaptionOpensAsAHintNotAsText)
{
    messages.SetModeType(TModeType::mtCW);
    messages.SetMessageCaption(TModeType::mtCW, 3, QString());
    messages.SetMessageCaption(TModeType::mtCW, 4, QStringLiteral("TEST"));
    struct Seen {
        QString text, placeholder;
    };
    Seen seen;
    platform::SetModalRunner([&](QDialog& d) {
        // The reference cast throws if any other kind of dialog is opened, so a wrong dialog
        // cannot pass unnoticed.
        auto& dlg = dynamic_cast<TSetMessageDlg&>(d);
        seen = {dlg.Edit2->text(), dlg.Edit2->placeholderText()};
        // Accepts without touching the edits, which is the case that could turn the displayed
        // "<empty>" into a real caption.
        return int(QDialog::Accepted);
    });
    messages.SetMessageAction(3)->trigger();
    EXPECT_EQ(seen.text, QString());
    EXPECT_EQ(seen.placeholder, QStringLiteral("<empty>"));
    EXPECT_EQ(messages.MessageAction(3)->text(), QStringLiteral("<empty>"));
    platform::TMemIniFile ini;
    messages.IniWrite(ini);
    // The fallback "?" tells a missing key from an empty one: the caption must be stored as an
    // empty string.
    EXPECT_EQ(ini.ReadString(QStringLiteral("CWMessageCaption"), QStringLiteral("Msg3"), QStringLiteral("?")), QString());

    // The same runner is still installed and overwrites seen, now with a caption that really
    // exists and must appear as text.
    messages.SetMessageAction(4)->trigger();
    EXPECT_EQ(seen.text, QStringLiteral("TEST"));
    EXPECT_EQ(messages.MessageAction(4)->text(), QStringLiteral("TEST"));
}

TEST_F(DataModuleMessagesTest, SetDialogsStoreOnOkAndKeepOnCancel)
{
    messages.SetModeType(TModeType::mtCW);
    QString title;
    bool captionEnabled = false;
    platform::SetModalRunner([&](QDialog& d) {
        auto& dlg = dynamic_cast<TSetMessageDlg&>(d);
        title = d.windowTitle();
        captionEnabled = dlg.Edit2->isEnabled();
        // The dialog must open with the stored text of message 2, checked before the edit is
        // overwritten.
        EXPECT_EQ(dlg.Edit1->text(), messages.GetMessage(messages.ModeType(), 2));
        dlg.Edit1->setText(QStringLiteral("qrz? de <mycall>"));
        dlg.Edit2->setText(QString());
        return int(QDialog::Accepted);
    });
    messages.SetMessageAction(2)->trigger();
    EXPECT_EQ(title, QStringLiteral("Set CW Message #2"));
    EXPECT_TRUE(captionEnabled);
    EXPECT_EQ(messages.GetMessage(TModeType::mtCW, 2), QStringLiteral("QRZ? DE <MYCALL>")) << "capitals forced";
    EXPECT_EQ(messages.MessageAction(2)->text(), QStringLiteral("<empty>"));
    EXPECT_EQ(messages.MessageAction(2)->toolTip(), QStringLiteral("QRZ? DE <MYCALL>"));

    messages.SetModeType(TModeType::mtDigital);
    platform::SetModalRunner([&](QDialog& d) {
        auto& dlg = dynamic_cast<TSetMessageDlg&>(d);
        // The same dialog also passes the cast to TSetMessageDlg above, so the RTTY dialog shares
        // its edits and only the concrete type differs.
        EXPECT_NE(dynamic_cast<TSetRTTYMessageDlg*>(&d), nullptr);
        title = d.windowTitle();
        captionEnabled = dlg.Edit2->isEnabled();
        dlg.Edit1->setText(QStringLiteral("changed"));
        dlg.Edit2->setText(QStringLiteral("changed"));
        return int(QDialog::Rejected);
    });
    // Message 10 has a fixed caption, so its caption edit must be disabled. Both edits are changed
    // and then rejected, and the default text must remain.
    messages.SetMessageAction(10)->trigger();
    EXPECT_EQ(title, QStringLiteral("Set RTTY Message INS key"));
    EXPECT_FALSE(captionEnabled);
    EXPECT_EQ(messages.GetMessage(TModeType::mtDigital, 10), QStringLiteral("<CALL> TU <RST> BK"));

    // Esc in the real dialog is Cancel.
    platform::SetModalRunner([&](QDialog& d) {
        auto& dlg = dynamic_cast<TSetMessageDlg&>(d);
        dlg.Edit1->setText(QStringLiteral("changed"));
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // QDialog answers Esc with reject(), so the dialog sets its own result and the runner
        // passes it on instead of choosing one.
        QApplication::sendEvent(&d, &esc);
        return d.result();
    });
    messages.SetMessageAction(11)->trigger();
    EXPECT_EQ(messages.GetMessage(TModeType::mtDigital, 11), QStringLiteral("TU <CALL>"));
    EXPECT_EQ(messages.GetMessageCaption(TModeType::mtDigital, 11), QStringLiteral("+ Msg"));

    // Phone: nothing to edit.
    int opened = 0;
    // The comma expression counts the call and then returns Accepted.
    platform::SetModalRunner([&](QDialog&) { return ++opened, int(QDialog::Accepted); });
    messages.SetModeType(TModeType::mtPhone);
    // Called directly because the edit actions are disabled in phone mode, where a trigger would
    // never reach the handler.
    messages.SetCWMessageActionExecute(1);
    EXPECT_EQ(opened, 0);
}

// The real voice keyer on a remote client: the router's play command goes
// to the server, and with local playback the message file plays here too.
TEST_F(DataModuleMessagesTest, PhoneKeysOnARemoteClientReachTheServerAndTheLocalFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile wav(QDir(dir.path()).filePath(QStringLiteral("msg3.wav")));
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    // The player is a fake that records paths, so the file only has to exist under the name for
    // message 3.
    wav.write("RIFF");
    wav.close();
    auto pl = std::make_unique<testsupport::FakeSoundPlayer>();
    // The player is moved into dvk on the next line. This pointer stays valid only as long as dvk
    // lives.
    testsupport::FakeSoundPlayer* player = pl.get();
    TDMDVK dvk(std::make_unique<testsupport::FakeComPort>(), nullptr, std::move(pl));
    dvk.SetRemote(nullptr, &client);
    dvk.SetPlayMessagesFolder(dir.path());
    dvk.SetPlayMessages(true);
    dvk.Open(TApplicationType::isRemoteClient, true);
    TDVKMessageTarget target(dvk);
    messages.SetVoiceKeyer(&target);
    messages.SetModeType(TModeType::mtPhone);

    client.Lines.clear();
    messages.MessageAction(3)->trigger();
    EXPECT_EQ(client.Lines, QStringList{"DV:MP3;"});
    EXPECT_EQ(player->Played, QStringList{QDir(dir.path()).filePath(QStringLiteral("msg3.wav"))});

    // No file for message 4: the router still plays, nothing plays here.
    client.Lines.clear();
    messages.MessageAction(4)->trigger();
    EXPECT_EQ(client.Lines, QStringList{"DV:MP4;"});
    EXPECT_EQ(player->Played.size(), 1);

    // Esc aborts the router's message and stops the local one.
    client.Lines.clear();
    // Earlier key presses may have stopped the player too, so only the increase of one caused by
    // Escape is checked.
    const int stops = player->StopCalls;
    messages.EscapeAction->trigger();
    EXPECT_EQ(client.Lines, QStringList{"DV:MA;"});
    EXPECT_EQ(player->StopCalls, stops + 1);

    // Router message names become the phone captions.
    dvk.OnPhoneCaption = [&](int32_t n, const QString& name) {
        // Storing the caption is followed by Update so that the action shows it, which works here
        // because the mode type is still phone.
        messages.SetMessageCaption(TModeType::mtPhone, n, name);
        messages.Update();
    };
    // One string carries two commands, each ended by a semicolon. In the second, the 2 after ZC
    // picks the message and the rest, "CQ Contest", is its name.
    dvk.HandleCommandRcvdFromClient(QStringLiteral("ZA1;ZC2CQ Contest;"));
    EXPECT_EQ(messages.MessageAction(2)->text(), QStringLiteral("CQ Contest"));

    // The message window's indicators follow the router.
    TMessagePanel panel;
    panel.SetMicroHAMInterface(&dvk.MicroHamInterface);
    dvk.MicroHamInterface.SetMessagePlaying(true);
    EXPECT_EQ(TMessagePanel::ShapeColor(panel.MessagePlayingShape), QColor(255, 0, 0));
    // The shape turned red from the router's event alone, and the panel's own property stays
    // false.
    EXPECT_FALSE(panel.MessagePlaying());
    // target and dvk are locals that die before the fixture's messages, so the pointer is put back
    // to a partner that outlives them.
    messages.SetVoiceKeyer(&voice);
}

TEST(MessagePanelTest, LayoutTitleAndIndicators)
{
    TMessagePanel panel;
    EXPECT_EQ(panel.size(), QSize(116, 251));
    EXPECT_EQ(panel.minimumSize(), panel.maximumSize());
    EXPECT_EQ(panel.Button(1)->geometry(), QRect(6, 6, 104, 22));
    // Buttons are 22 high and 24 apart: 6 + 8 * 24 = 198 for the ninth. The width of 104 leaves 6
    // on either side of the 116.
    EXPECT_EQ(panel.Button(9)->geometry(), QRect(6, 198, 104, 22));
    EXPECT_EQ(panel.Button(3)->text(), QStringLiteral("Message 3"));
    EXPECT_EQ(panel.PanelCaptionLabel->text(), QStringLiteral("CW Messages"));

    QAction action(QStringLiteral("CQ"));
    panel.SetMessageAction(3, &action);
    EXPECT_EQ(panel.Button(3)->text(), QStringLiteral("CQ"));
    // The button follows later changes of its action, which is how a new mode type's captions
    // reach the panel.
    action.setText(QStringLiteral("CQ 2"));
    EXPECT_EQ(panel.Button(3)->text(), QStringLiteral("CQ 2"));

    struct Row {
        TModeType type;
        QString title;
        bool shapes;
    } rows[] = {
        {TModeType::mtPhone, "DVK Messages", true}, {TModeType::mtDigital, "RTTY Messages", false},
        {TModeType::mtAll, "", false},              {TModeType::mtCW, "CW Messages", false},
    };
    for (const Row& r : rows) {
        panel.SetModeType(r.type);
        EXPECT_EQ(panel.PanelCaptionLabel->text(), r.title);
        // The panel is never shown, so isVisible would be false in every row. isHidden reports the
        // shape's own flag.
        EXPECT_EQ(!panel.ActiveShape->isHidden(), r.shapes);
        EXPECT_EQ(!panel.MessagePlayingShape->isHidden(), r.shapes);
    }

    const QColor lime(0, 255, 0), red(255, 0, 0), dark(0x61, 0x61, 0x61), grey(0x80, 0x80, 0x80);
    EXPECT_EQ(TMessagePanel::ShapeColor(panel.MessagePlayingShape), dark);
    panel.SetMessagePlaying(true);
    EXPECT_EQ(TMessagePanel::ShapeColor(panel.MessagePlayingShape), red);
    panel.SetConnected(true);
    EXPECT_EQ(TMessagePanel::ShapeColor(panel.ConnectedShape), lime);
    // The router's events recolour without changing the properties.
    panel.RouterMessagePlaying(false);
    // The colour follows the router while the property keeps the true set earlier, so the two can
    // disagree.
    EXPECT_EQ(TMessagePanel::ShapeColor(panel.MessagePlayingShape), dark);
    EXPECT_TRUE(panel.MessagePlaying());
    panel.RouterActive(true);
    EXPECT_EQ(TMessagePanel::ShapeColor(panel.ActiveShape), lime);
    EXPECT_FALSE(panel.Active());

    panel.setEnabled(false);
    EXPECT_FALSE(panel.PanelCaptionLabel->isEnabled());
    // Disabling greys the shape without losing its state: enabling it again brings back the lime
    // from SetConnected(true).
    EXPECT_EQ(TMessagePanel::ShapeColor(panel.ConnectedShape), grey);
    panel.setEnabled(true);
    EXPECT_EQ(TMessagePanel::ShapeColor(panel.ConnectedShape), lime);
}

} // namespace

/*
 * Keeps the texts and captions of the messages and the actions that send, edit and abort them. The
 * mode type decides which captions the buttons show, which actions are enabled and where a message
 * goes: to the engine's memory playback, the CW sender, the voice keyer or the RTTY sender. All of
 * these but the engine may be absent, and a message for an absent one is dropped. Reading the
 * settings and accepting the edit dialog both change the stored texts first and then call Update.
 */
#include "accessories/DataModuleMessages.h"

#include "accessories/DataModuleCW.h"
#include "accessories/DataModuleDVK.h"
#include "accessories/DataModuleRTTY.h"
#include "accessories/SetRTTYMessage.h"
#include "core/modules/DataModuleIni.h"
#include "core/FTCATInterface.h"
#include "platform/ModalDialog.h"

#include <QAction>
#include <QLineEdit>

namespace {

const QString kCWMessage = QStringLiteral("CWMessage");
const QString kCWMessageCaption = QStringLiteral("CWMessageCaption");
const QString kFSKMessage = QStringLiteral("FSKMessage");
const QString kFSKMessageCaption = QStringLiteral("FSKMessageCaption");

// Message numbers start at 1 and the arrays at 0. The accessors check here before they subtract 1,
// since a bad number would index outside the array.
bool Valid(int n) { return n >= 1 && n <= TDMMessages::kMessages; }
// The same key names serve all four sections; message 3 is Msg3 in each, so only the section tells
// a text from a caption.
QString Key(int n) { return QStringLiteral("Msg%1").arg(n); }

} // namespace

bool TRTTYMessageTarget::UseMMTTYEngine() const { return FRTTY.UseMMTTYEngine(); }
void TRTTYMessageTarget::SendMessage(const QString& Text) { FRTTY.SendMessage(Text); }
void TRTTYMessageTarget::Clear() { FRTTY.Clear(); }

void TDVKMessageTarget::PlayMessage(int32_t Number) { FDVK.MicroHamInterface.PlayMessage(Number); }
void TDVKMessageTarget::AbortMessage() { FDVK.MicroHamInterface.AbortMessage(); }
// Whether a file really plays is answered by the module, but that answer is dropped here.
void TDVKMessageTarget::PlayLocalMessage(int32_t Number) { FDVK.PlayLocalMessage(Number); }
void TDVKMessageTarget::StopLocalMessage() { FDVK.StopLocalMessage(); }

TDMMessages::TDMMessages(TFTCATInterface& Engine) : FEngine(Engine), FOwner(std::make_unique<QObject>())
{
    // Parent of every action made below and context of their connections, so destroying it deletes
    // the actions and ends the connections that capture this.
    QObject* owner = FOwner.get();
    auto make = [owner](const QString& name, const QString& caption, const QList<QKeySequence>& keys) {
        auto* a = new QAction(caption, owner);
        a->setObjectName(name);
        a->setShortcuts(keys);
        return a;
    };
    for (int n = 1; n <= kMessages; ++n) {
        QList<QKeySequence> keys;
        QList<QKeySequence> setKeys;
        if (n <= kButtons) {
            // The function key codes are consecutive, so message 3 gets Qt::Key_F1 + 2, which is
            // F3, and Shift+F3 opens its editor.
            keys << QKeySequence(Qt::Key(Qt::Key_F1 + n - 1));
            setKeys << QKeySequence(Qt::SHIFT | Qt::Key(Qt::Key_F1 + n - 1));
        } else if (n == 10) {
            keys << QKeySequence(Qt::Key_Insert);
            setKeys << QKeySequence(Qt::SHIFT | Qt::Key_Insert);
        } else {
            // Shift with the main keyboard's "=" key; a US layout reports
            // the shifted key as "+". The keypad plus is the main window's.
            setKeys << QKeySequence(Qt::SHIFT | Qt::Key_Equal) << QKeySequence(Qt::SHIFT | Qt::Key_Plus);
        }
        const QString caption = n <= kButtons ? kEmptyCaption
                                : n == 10     ? QStringLiteral("Message after INS key")
                                              : QStringLiteral("Message after + key");
        // For message 11 the list of keys is still empty here: its send action has no shortcut,
        // only its set action has.
        QAction* a = make(QStringLiteral("Message%1Action").arg(n), caption, keys);
        if (n <= kButtons)
            a->setToolTip(QStringLiteral("Msg %1").arg(n));
        // The number is captured by value, so each action keeps its own after the loop has moved
        // on.
        QObject::connect(a, &QAction::triggered, owner, [this, n] { MessageActionExecute(n); });
        FMessageActions[size_t(n - 1)] = a;

        const QString setCaption = n <= kButtons ? QStringLiteral("Set Message %1").arg(n)
                                   : n == 10     ? QStringLiteral("Set Message after INS key")
                                                 : QStringLiteral("Set Message after + key");
        QAction* s = make(QStringLiteral("SetMessage%1Action").arg(n), setCaption, setKeys);
        QObject::connect(s, &QAction::triggered, owner, [this, n] { SetCWMessageActionExecute(n); });
        FSetMessageActions[size_t(n - 1)] = s;
    }
    EscapeAction = make(QStringLiteral("EscapeAction"), QStringLiteral("&Abort Transmission"), {QKeySequence(Qt::Key_Escape)});
    QObject::connect(EscapeAction, &QAction::triggered, owner, [this] { EscapeActionExecute(); });
    ClearAction = make(QStringLiteral("ClearAction"), QStringLiteral("Clear &Buffer"), {});
    ClearAction->setToolTip(QStringLiteral("Clear buffer and stop sending"));
    QObject::connect(ClearAction, &QAction::triggered, owner, [this] { ClearActionExecute(); });
    SetMessagesAction = make(QStringLiteral("SetMessagesAction"), QStringLiteral("Set CW Messages..."), {});
    // Connected to no handler here, so triggering it neither sends nor edits a message; it only
    // holds Shift with the keypad plus.
    FKeypadPlusGuard = make(QStringLiteral("KeypadPlusGuard"), QString(),
                            {QKeySequence(Qt::ShiftModifier | Qt::KeypadModifier | Qt::Key_Plus)});

    for (int n = 1; n <= kButtons; ++n) {
        const QString caption = QStringLiteral("Msg %1").arg(n);
        FCWMessageCaptions[size_t(n - 1)] = caption;
        FDVKMessageCaptions[size_t(n - 1)] = caption;
        FFSKMessageCaptions[size_t(n - 1)] = caption;
    }
    // Indexes 9 and 10 are messages 10 and 11. These texts last until IniRead, which puts the
    // stored text, or an empty one when the key is missing, in their place.
    for (auto* texts : {&FCWMessages, &FFSKMessages}) {
        (*texts)[9] = QStringLiteral("<CALL> TU <RST> BK");
        (*texts)[10] = QStringLiteral("TU <CALL>");
    }
    // Unlike the texts, these two captions are neither read from nor written to the settings.
    for (auto* captions : {&FCWMessageCaptions, &FFSKMessageCaptions}) {
        (*captions)[9] = QStringLiteral("INS Msg");
        (*captions)[10] = QStringLiteral("+ Msg");
    }
    // Must come last: it sets captions and enabled states on actions created above and reads the
    // captions just filled in.
    SetModeType(TModeType::mtCW);
}

TDMMessages::~TDMMessages() = default;

QAction* TDMMessages::MessageAction(int n) const { return Valid(n) ? FMessageActions[size_t(n - 1)] : nullptr; }
QAction* TDMMessages::SetMessageAction(int n) const { return Valid(n) ? FSetMessageActions[size_t(n - 1)] : nullptr; }

QList<QAction*> TDMMessages::Actions() const
{
    // Ownership stays with FOwner; the list holds plain pointers that become invalid once this
    // object is destroyed.
    QList<QAction*> out(FMessageActions.begin(), FMessageActions.end());
    out << EscapeAction << ClearAction << SetMessagesAction;
    out.append(QList<QAction*>(FSetMessageActions.begin(), FSetMessageActions.end()));
    out << FKeypadPlusGuard;
    return out;
}

// --- texts and captions

QString TDMMessages::GetMessage(TModeType Type, int n) const
{
    if (!Valid(n))
        return {};
    if (Type == TModeType::mtCW)
        return FCWMessages[size_t(n - 1)];
    if (Type == TModeType::mtDigital)
        return FFSKMessages[size_t(n - 1)];
    // Phone messages have no text here, only a number and a caption, so that mode gives an empty
    // string.
    return {};
}

QString TDMMessages::GetMessageCaption(TModeType Type, int n) const
{
    if (!Valid(n))
        return {};
    switch (Type) {
    case TModeType::mtCW: return FCWMessageCaptions[size_t(n - 1)];
    case TModeType::mtPhone: return FDVKMessageCaptions[size_t(n - 1)];
    case TModeType::mtDigital: return FFSKMessageCaptions[size_t(n - 1)];
    case TModeType::mtAll: break;
    }
    return {};
}

void TDMMessages::SetMessage(TModeType Type, int n, const QString& Text)
{
    if (!Valid(n))
        return;
    if (Type == TModeType::mtCW)
        FCWMessages[size_t(n - 1)] = Text;
    else if (Type == TModeType::mtDigital)
        FFSKMessages[size_t(n - 1)] = Text;
}

QString TDMMessages::GetTypedCaption(TModeType Type, int n) const
{
    const QString c = GetMessageCaption(Type, n);
    // Gives back what a user would have typed, for the edit dialog and the settings. A caption
    // typed exactly as kEmptyCaption therefore also counts as none.
    return c == kEmptyCaption ? QString() : c;
}

void TDMMessages::SetMessageCaption(TModeType Type, int n, const QString& Text)
{
    if (!Valid(n))
        return;
    // An empty caption is never stored as such, so a button without one still shows something;
    // GetTypedCaption reverses this.
    const QString value = Text.isEmpty() ? kEmptyCaption : Text;
    switch (Type) {
    case TModeType::mtCW: FCWMessageCaptions[size_t(n - 1)] = value; break;
    case TModeType::mtPhone: FDVKMessageCaptions[size_t(n - 1)] = value; break;
    case TModeType::mtDigital: FFSKMessageCaptions[size_t(n - 1)] = value; break;
    case TModeType::mtAll: break;
    }
}

QString TDMMessages::GetMessageHint(TModeType Type, int n) const
{
    // CW and digital buttons show the text they would send, which the short caption may not
    // reveal. The other modes have no text and show the number.
    if (Type == TModeType::mtCW || Type == TModeType::mtDigital) {
        const QString text = GetMessage(Type, n);
        return text.isEmpty() ? kEmptyCaption : text;
    }
    return QStringLiteral("Msg %1").arg(n);
}

// --- settings

void TDMMessages::IniRead() { IniRead(DMIni().Ini()); }
void TDMMessages::IniWrite() { IniWrite(DMIni().Ini()); }

void TDMMessages::IniRead(const platform::TMemIniFile& Ini)
{
    // A missing key reads as empty, so it clears the text or turns the caption into kEmptyCaption;
    // nothing is kept from before. Phone captions are not part of these settings.
    for (int n = 1; n <= kMessages; ++n)
        SetMessage(TModeType::mtCW, n, Ini.ReadString(kCWMessage, Key(n), QString()));
    for (int n = 1; n <= kButtons; ++n)
        SetMessageCaption(TModeType::mtCW, n, Ini.ReadString(kCWMessageCaption, Key(n), QString()));
    for (int n = 1; n <= kMessages; ++n)
        SetMessage(TModeType::mtDigital, n, Ini.ReadString(kFSKMessage, Key(n), QString()));
    for (int n = 1; n <= kButtons; ++n)
        SetMessageCaption(TModeType::mtDigital, n, Ini.ReadString(kFSKMessageCaption, Key(n), QString()));
    Update();
}

void TDMMessages::IniWrite(platform::TMemIniFile& Ini) const
{
    // An empty caption is shown "<empty>" but stored empty.
    auto caption = [this](TModeType type, int n) { return GetTypedCaption(type, n); };
    for (int n = 1; n <= kMessages; ++n)
        Ini.WriteString(kCWMessage, Key(n), GetMessage(TModeType::mtCW, n));
    for (int n = 1; n <= kButtons; ++n)
        Ini.WriteString(kCWMessageCaption, Key(n), caption(TModeType::mtCW, n));
    for (int n = 1; n <= kMessages; ++n)
        Ini.WriteString(kFSKMessage, Key(n), GetMessage(TModeType::mtDigital, n));
    for (int n = 1; n <= kButtons; ++n)
        Ini.WriteString(kFSKMessageCaption, Key(n), caption(TModeType::mtDigital, n));
}

// --- mode type

void TDMMessages::SetModeType(TModeType Value)
{
    FModeType = Value;
    QAction* msg10 = FMessageActions[9];
    QAction* msg11 = FMessageActions[10];
    auto captions = [this](TModeType type) {
        for (int n = 1; n <= kButtons; ++n)
            FMessageActions[size_t(n - 1)]->setText(GetMessageCaption(type, n));
    };
    auto setActions = [this](bool enabled) {
        for (QAction* a : FSetMessageActions)
            a->setEnabled(enabled);
    };
    switch (Value) {
    case TModeType::mtCW:
    case TModeType::mtDigital:
        captions(Value);
        // Messages 10 and 11 are switched on again explicitly, because phone mode may have
        // disabled them before.
        msg10->setEnabled(true);
        msg11->setEnabled(true);
        SetMessagesAction->setText(Value == TModeType::mtCW ? QStringLiteral("Set CW Messages...")
                                                             : QStringLiteral("Set RTTY Messages..."));
        SetMessagesAction->setEnabled(true);
        setActions(true);
        EscapeAction->setEnabled(true);
        ClearAction->setEnabled(true);
        break;
    case TModeType::mtPhone:
        captions(Value);
        // Editing, and messages 10 and 11, belong to the modes with texts. Escape stays enabled
        // because it also stops the voice keyer, while the buffer that Clear empties belongs to
        // the CW sender.
        msg10->setEnabled(false);
        msg11->setEnabled(false);
        SetMessagesAction->setText(QStringLiteral("Set Messages..."));
        SetMessagesAction->setEnabled(false);
        setActions(false);
        EscapeAction->setEnabled(true);
        ClearAction->setEnabled(false);
        break;
    // Captions and enabled states stay as the previous mode left them; only the tooltips below
    // change, to the plain message numbers.
    case TModeType::mtAll: break;
    }
    for (int n = 1; n <= kButtons; ++n)
        FMessageActions[size_t(n - 1)]->setToolTip(GetMessageHint(Value, n));
}

// --- actions

bool TDMMessages::VoiceKeyerInUse() const
{
    // A callback that is set decides alone, and the settings module is then not consulted.
    return MessagesInUse ? MessagesInUse() : DMIni().PositionMessages.Use;
}

void TDMMessages::MessageActionExecute(int n)
{
    if (!Valid(n))
        return;
    switch (FModeType) {
    case TModeType::mtCW:
        // The mode type alone does not settle where a CW message goes. With VFO A on a sideband
        // mode, the engine plays back the memory of that number; in the CW modes the stored text
        // is sent, and in other modes nothing happens.
        switch (FEngine.ModeA()) {
        case TMode::mdLSB:
        case TMode::mdUSB: FEngine.PlaybackMemory(QString::number(n)); break;
        case TMode::mdCW:
        case TMode::mdCW_R:
            if (FCW)
                FCW->CWSendText(GetMessage(TModeType::mtCW, n));
            break;
        default: break;
        }
        break;
    case TModeType::mtPhone:
        // With the keyer in use but no target set, nothing is played; there is no fallback to the
        // engine's memory.
        if (VoiceKeyerInUse()) {
            if (FVoiceKeyer) {
                FVoiceKeyer->PlayMessage(n);
                // Asked for on every station, but TDMDVK::PlayLocalMessage declines unless this is
                // a remote client with local playing switched on and the number is 1 to 9.
                FVoiceKeyer->PlayLocalMessage(n);
            }
        } else {
            FEngine.PlaybackMemory(QString::number(n));
        }
        break;
    case TModeType::mtDigital:
        // The text is sent only through the MMTTY engine; when RTTY does not use it, the key does
        // nothing.
        if (FRTTY && FRTTY->UseMMTTYEngine())
            FRTTY->SendMessage(GetMessage(TModeType::mtDigital, n));
        break;
    case TModeType::mtAll: break;
    }
}

void TDMMessages::EscapeActionExecute()
{
    switch (FModeType) {
    case TModeType::mtCW:
        if (FCW)
            FCW->WinKey.WKEscape();
        break;
    case TModeType::mtPhone:
        if (FVoiceKeyer) {
            // MessageActionExecute starts both the keyer's message and the local file, so both
            // have to be stopped.
            FVoiceKeyer->AbortMessage();
            FVoiceKeyer->StopLocalMessage();
        }
        break;
    case TModeType::mtDigital:
        // The two targets are checked separately, so RTTY is cleared even when there is no voice
        // keyer.
        if (FVoiceKeyer)
            FVoiceKeyer->AbortMessage();
        if (FRTTY)
            FRTTY->Clear();
        break;
    case TModeType::mtAll: break;
    }
}

void TDMMessages::ClearActionExecute()
{
    // Does not look at the mode type itself; SetModeType keeps the action disabled in phone mode.
    if (FCW)
        FCW->WinKey.WKClear();
}

void TDMMessages::SetCWMessageActionExecute(int n)
{
    // Phone messages have no text to edit, so only CW and digital get past this point.
    if (!Valid(n) || (FModeType != TModeType::mtCW && FModeType != TModeType::mtDigital))
        return;
    const bool cw = FModeType == TModeType::mtCW;
    std::unique_ptr<TSetMessageDlg> dialog;
    // Both dialogs derive from TSetMessageDlg, so everything after this choice works on the shared
    // fields.
    if (cw)
        dialog = std::make_unique<TSetCWMessageDlg>(DialogParent);
    else
        dialog = std::make_unique<TSetRTTYMessageDlg>(DialogParent);
    const QString kind = cw ? QStringLiteral("CW") : QStringLiteral("RTTY");
    dialog->Edit1->setText(GetMessage(FModeType, n));
    // "<empty>" stands for no caption: a hint, not a text to delete first.
    dialog->Edit2->setText(GetTypedCaption(FModeType, n));
    dialog->Edit2->setPlaceholderText(kEmptyCaption);
    dialog->Edit2->setEnabled(n < 10);
    // Messages 10 and 11 are named by their key, the others by number: message 3 in digital mode
    // reads "Set RTTY Message #3".
    dialog->setWindowTitle(n == 10   ? QStringLiteral("Set %1 Message INS key").arg(kind)
                           : n == 11 ? QStringLiteral("Set %1 Message + key").arg(kind)
                                     : QStringLiteral("Set %1 Message #%2").arg(kind).arg(n));
    // Leaving the dialog in any way but accepting it changes neither text nor caption.
    if (platform::RunModal(*dialog) != QDialog::Accepted)
        return;
    SetMessage(FModeType, n, dialog->Edit1->text());
    // The captions of 10 and 11 are fixed.
    if (n < 10)
        SetMessageCaption(FModeType, n, dialog->Edit2->text());
    Update();
}

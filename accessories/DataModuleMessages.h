// The operator's stored messages and the function-key actions that send
// them: eleven CW and eleven RTTY texts, button captions for nine CW, voice
// and RTTY messages, abort, clear and the set-message actions. What a message
// key does depends on the mode type: in CW it keys the text (or plays the
// radio's voice memory in SSB), in phone it plays a voice-keyer message, in
// RTTY it sends the text through the RTTY engine. Main thread only.
#pragma once

#include "core/DataModuleNeighbours.h"
#include "core/RCTypes.h"
#include "platform/core/IniFile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QWidget;
class TDMCW;
class TDMDVK;
class TDMRTTY;
class TFTCATInterface;

// What the message keys use of the RTTY module.
class IMessageRTTY {
public:
    virtual ~IMessageRTTY() = default;
    virtual bool UseMMTTYEngine() const = 0;
    // A stored text; the module expands its macros.
    virtual void SendMessage(const QString& Text) = 0;
    // Clears the transmit buffer.
    virtual void Clear() = 0;
};

// What the message keys use of the voice keyer and its router link.
class IMessageVoiceKeyer {
public:
    virtual ~IMessageVoiceKeyer() = default;
    // The router plays or aborts message n (1..9); on a remote client the
    // command goes to the server.
    virtual void PlayMessage(int32_t Number) = 0;
    virtual void AbortMessage() = 0;
    // A remote client's own copy of message n, played when the voice keyer
    // is set to play messages locally; a missing file plays nothing.
    virtual void PlayLocalMessage(int32_t Number) = 0;
    virtual void StopLocalMessage() = 0;
};

// The RTTY module as the message keys see it.
class TRTTYMessageTarget final : public IMessageRTTY {
public:
    explicit TRTTYMessageTarget(TDMRTTY& RTTY) : FRTTY(RTTY) {}
    bool UseMMTTYEngine() const override;
    void SendMessage(const QString& Text) override;
    void Clear() override;

private:
    TDMRTTY& FRTTY;
};

// The voice-keyer module as the message keys see it.
class TDVKMessageTarget final : public IMessageVoiceKeyer {
public:
    explicit TDVKMessageTarget(TDMDVK& DVK) : FDVK(DVK) {}
    void PlayMessage(int32_t Number) override;
    void AbortMessage() override;
    void PlayLocalMessage(int32_t Number) override;
    void StopLocalMessage() override;

private:
    TDMDVK& FDVK;
};

class TDMMessages final : public IDMMessages, public IRemoteCWBuffer {
public:
    static constexpr int kMessages = 11;
    static constexpr int kButtons = 9;
    static inline const QString kEmptyCaption = QStringLiteral("<empty>");

    explicit TDMMessages(TFTCATInterface& Engine);
    ~TDMMessages() override;
    TDMMessages(const TDMMessages&) = delete;
    TDMMessages& operator=(const TDMMessages&) = delete;

    // --- Actions (ActionList1). n is 1..11.
    QAction* MessageAction(int n) const;
    QAction* SetMessageAction(int n) const;
    QAction* EscapeAction = nullptr;
    QAction* ClearAction = nullptr;
    // The menu header "Set CW Messages..."; does nothing itself.
    QAction* SetMessagesAction = nullptr;
    // Every action, for the main window's keys.
    QList<QAction*> Actions() const;

    // --- IDMMessages; IniRead and IniWrite work on the settings module's file.
    void IniRead() override;
    void IniWrite() override;
    void IniRead(const platform::TMemIniFile& Ini);
    void IniWrite(platform::TMemIniFile& Ini) const;
    // Re-applies the current mode type.
    void Update() { SetModeType(FModeType); }

    QString GetMessage(TModeType Type, int n) const;
    QString GetMessageCaption(TModeType Type, int n) const;
    // The caption as typed: empty where the button shows "<empty>".
    QString GetTypedCaption(TModeType Type, int n) const;
    void SetMessage(TModeType Type, int n, const QString& Text);
    // An empty text is shown "<empty>" (and stored empty).
    void SetMessageCaption(TModeType Type, int n, const QString& Text);
    QString GetMessageHint(TModeType Type, int n) const;

    TModeType ModeType() const { return FModeType; }
    void SetModeType(TModeType Value);

    void MessageActionExecute(int n);
    void EscapeActionExecute();
    // The keyer's clear; also a client's "WC:" line and the main window's clear.
    void ClearActionExecute();
    void SetCWMessageActionExecute(int n);
    void Clear() override { ClearActionExecute(); }

    // --- Partners; null ones are skipped.
    void SetCW(TDMCW* Value) { FCW = Value; }
    void SetRTTY(IMessageRTTY* Value) { FRTTY = Value; }
    void SetVoiceKeyer(IMessageVoiceKeyer* Value) { FVoiceKeyer = Value; }
    // Whether the voice keyer is in use (the message window's place is);
    // unset: the settings module's.
    std::function<bool()> MessagesInUse;
    // Parent of the set-message dialogs.
    QWidget* DialogParent = nullptr;

private:
    QString& Caption(TModeType Type, int n);
    bool VoiceKeyerInUse() const;

    TFTCATInterface& FEngine;
    std::unique_ptr<QObject> FOwner;
    std::array<QAction*, kMessages> FMessageActions{};
    std::array<QAction*, kMessages> FSetMessageActions{};
    // Holds Shift with the keypad plus, which Qt would otherwise hand to
    // the Shift+"+" of message 11 for want of an exact match.
    QAction* FKeypadPlusGuard = nullptr;
    std::array<QString, kMessages> FCWMessages;
    std::array<QString, kMessages> FCWMessageCaptions;
    std::array<QString, kMessages> FDVKMessageCaptions;
    std::array<QString, kMessages> FFSKMessages;
    std::array<QString, kMessages> FFSKMessageCaptions;
    TModeType FModeType = TModeType::mtCW;
    TDMCW* FCW = nullptr;
    IMessageRTTY* FRTTY = nullptr;
    IMessageVoiceKeyer* FVoiceKeyer = nullptr;
};

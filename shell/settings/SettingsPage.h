// What every settings page shares: the modules it reads and sets, the page
// with its title bar and its three steps, and the input filters.
//
// A dialog calls Fill once, then on OK Validate on every page (the first
// error stops it, nothing changed yet), then Apply in its fixed order, then
// the modules' IniWrite. Pages never name a settings key.
#pragma once

#include "core/RCTypes.h"
#include "platform/audio/WaveDeviceFactory.h"

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QValidator>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QVBoxLayout;
class TDMIni;
class TDMFT2K;
class TDXSpots;
class TDMServer;
class TDMAudioServer;
class TDMAudioClient;
class TDMDX;
class TLogInterface;
class TDMCW;
class TDMRTTY;
class TLoTWInterface;
class TQRZInterface;
class TDMDVK;
class TDMMessages;
class TDMFlexControl;
class TDMPlayback;

// The remote bases as the connections page sees them (TDMClient, or a fake).
class IRemoteBaseStore {
public:
    virtual ~IRemoteBaseStore() = default;
    virtual TRemoteBaseParameter GetRemoteBase(int32_t Index) const = 0;
    virtual void SetRemoteBase(int32_t Index, const TRemoteBaseParameter& Value) = 0;
};

// The modules the pages edit; a page touches only its own, which must be set.
struct TSettingsModules {
    TDMIni* Ini = nullptr; // the role
    TDMFT2K* FT2K = nullptr;
    TDXSpots* Spots = nullptr;
    TDMServer* Server = nullptr;
    IRemoteBaseStore* RemoteBases = nullptr;
    TDMAudioServer* AudioServer = nullptr;
    TDMAudioClient* AudioClient = nullptr;
    // The sound server's devices as the dialog opens, the default last
    // (platform::WaveInDevices()).
    QList<platform::TSoundDevice> InputDevices;
    QList<platform::TSoundDevice> OutputDevices;
    // The sound server did not answer for them, or could not be reached:
    // they hold its default only.
    bool SoundServerSilent = false;
    TDMDX* DX = nullptr; // the cluster link and wanted list; Spots is its DXSpots
    TLogInterface* Log = nullptr; // may be absent: its options are then greyed
    TDMCW* CW = nullptr;
    TDMRTTY* RTTY = nullptr;
    TLoTWInterface* LoTW = nullptr;
    TQRZInterface* QRZ = nullptr;
    TDMDVK* DVK = nullptr;
    TDMMessages* Messages = nullptr;
    TDMFlexControl* FlexControl = nullptr;
    TDMPlayback* Playback = nullptr;
    // The local roles edit the keyer; a remote client does not.
    bool KeyerEditable = true;
};

struct TPageError {
    QString Page;
    QPointer<QWidget> Field;
    QString Message;
};

class TSettingsPage : public QWidget {
    Q_OBJECT
public:
    TSettingsPage(const QString& Title, QWidget* parent = nullptr);

    QString Title() const { return FTitle; }

    virtual void Fill(const TSettingsModules& M) = 0;
    // The first bad field; changes nothing.
    virtual std::optional<TPageError> Validate() const { return std::nullopt; }
    virtual void Apply(const TSettingsModules& M) = 0;

protected:
    // Below the title bar.
    QVBoxLayout* Body() const { return FBody; }
    TPageError Error(QWidget* Field, const QString& Message) const { return {FTitle, Field, Message}; }

private:
    QString FTitle;
    QVBoxLayout* FBody = nullptr;
};

// Rewrites what is typed or pasted through a filter instead of refusing it
// whole, so a pasted " dl1abc " still lands as "DL1ABC".
class TFilterValidator : public QValidator {
public:
    using Filter = std::function<QString(const QString&)>;
    TFilterValidator(Filter F, QObject* parent) : QValidator(parent), FFilter(std::move(F)) {}
    State validate(QString& input, int& pos) const override;

private:
    Filter FFilter;
};

namespace settings {

constexpr int kMaxPort = 49151;

// Upper case, A-Z, 0-9 and "/", at most MaxLength.
QString FilterCall(const QString& Text, int MaxLength = 12);
// Letters, digits, letters by position (two each), upper case, at most six.
QString FilterLocator(const QString& Text);
// Digits only, at most five.
QString FilterPort(const QString& Text);

QValidator* CallValidator(QObject* parent, int MaxLength = 12);
QValidator* LocatorValidator(QObject* parent);
QValidator* PortValidator(QObject* parent);
QValidator* MaxLengthValidator(QObject* parent, int MaxLength, bool UpperCase = false);

// Why a port text cannot be stored ("" when it can); ZeroAllowed for ports
// where 0 means off.
QString PortProblem(const QString& Text, bool ZeroAllowed);
// Why a password would never log in ("" when it would).
QString PasswordProblem(const QString& Password);
// Why a user name would never log in ("" when it would).
QString UserNameProblem(const QString& Name);

// Each device by its title. A chosen one the sound server does not list
// now is kept as its own item, said to be away, so it survives Fill and
// Apply untouched.
void FillDevices(QComboBox* Box, const QList<platform::TSoundDevice>& Devices, const QString& Chosen);
// The sound server's name of the chosen device; empty for the default.
QString ChosenDeviceName(const QComboBox* Box);

QLabel* Caption(const QString& Text, QWidget* Buddy = nullptr);
QLabel* Note(const QString& Text);
// The sound server's devices into M, each list bounded by the sound
// server's time limit.
void ListSoundDevices(TSettingsModules& M);
// Hidden until ShowSoundServerNote says the sound server did not answer
// for the device lists.
QLabel* SoundServerNote();
void ShowSoundServerNote(QLabel* Note, const TSettingsModules& M);

} // namespace settings

// Application-wide vocabulary: roles, bands, link states, records and the
// common single-listener event types. Ordinals are stored in files and sent
// on the wire, so the order of every enumeration is fixed.
#pragma once

#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>

enum class TApplicationType { isLocal, isLocalAndRemoteServer, isRemoteServer, isRemoteClient };

enum class TBand { bdAll, bd160, bd80, bd60, bd40, bd30, bd20, bd17, bd15, bd12, bd10, bd6, bd4, bd2, bd70c };

enum class TCOMPortState { comInvalid, comClosed, comWaiting, comOpen, ComError };

enum class TConnection { conNone, conInvalid, conConnecting, conNoRespone, conRejected, conConnected, conDisconnected };

enum class TContinent { coAll, coAF, coAS, coEU, coNA, coOC, coSA, coAN };

enum class TModeType { mtAll, mtCW, mtPhone, mtDigital };

enum class TRangeUnit { ruKM, ruMiles };

enum class TVFO { vfoA, vfoB };

// Angle of a circular control in degrees, 0..3600.
using TDegree = uint16_t;

// Docking of one tool window. For the playback window Height holds its top
// and Width its left edge.
struct TPanelPosition {
    int32_t ControlIndex = 0;
    bool Use = false;
    bool Visible = false;
    int32_t Height = 0;
    int32_t Width = 0;
};

// One remote base a client can connect to.
struct TRemoteBaseParameter {
    QString Hostname;
    QString Host;
    uint32_t Port = 0;
    QString Username;
    QString Password;
    bool Active = false;
    uint32_t AudioPort = 0;
};

// Every event is one listener. Raise() calls it only when it is assigned,
// so an unbound event does nothing.
template <typename F, typename... Args>
inline void Raise(const std::function<F>& event, Args&&... args)
{
    if (event)
        event(std::forward<Args>(args)...);
}

using TNotifyEvent = std::function<void()>;
using TByteEvent = std::function<void(uint8_t Value)>;
using TWordEvent = std::function<void(uint16_t Value)>;
using TIntegerEvent = std::function<void(int32_t Value)>;
using TFrequencyEvent = std::function<void(int32_t Value)>;
using TStringEvent = std::function<void(const QString& Value)>;
using TSwitchEvent = std::function<void(bool Value)>;
using TRxTxBufferEvent = std::function<void(const QString& Command)>;
using TVFOBoolEvent = std::function<void(uint8_t AVFO, bool Value)>;
using TVFOByteEvent = std::function<void(uint8_t AVFO, uint8_t Value)>;
using TVFOIntegerEvent = std::function<void(uint8_t AVFO, int32_t Value)>;
using TVFOStringEvent = std::function<void(uint8_t AVFO, const QString& Value)>;
using TFrequencyChangeEvent = std::function<void(TVFO AVFO, int32_t AFrequency)>;
using TCOMPortEvent = std::function<void(TCOMPortState Value)>;
using TConnectionEvent = std::function<void(TConnection Connection, const QString& Msg)>;
using TLogQSOEvent = std::function<void(const QString& ACall, TBand ABand, TModeType AModeType)>;
using TClientListEvent = std::function<void(bool Enabled, const QString& Name, bool Connected, const QString& Msg)>;
using TClientStatusEvent = TClientListEvent;

// The first band whose edges (inclusive) hold the frequency; bdAll when none.
TBand FrequencyToBand(int32_t frequencyHz);

// Current UTC time as days since 30 December 1899, with the time of day as
// the fraction.
double UTCNow();

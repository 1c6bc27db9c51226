// TQRZInterface: the link to the callsign lookup service's XML interface.
// It logs in once for a session key, then asks for one call at a time; each
// answer fills the one TQRZRecord and is told through the events. Owned by
// the logbook data module; the logging panel starts lookups, the info panel
// shows the record, the settings page's test button shows the login texts.
//
// Every exchange is an asynchronous request of the web-request layer; the
// answers are handled on the main thread. Only the newest lookup counts: a
// reply to an earlier one is dropped. A lookup answered without a session
// key (time-out, invalid key) logs in again and repeats that lookup once.
// Requests carrying the login or the session key go over https, or plain
// http to the own machine only; the password is never logged or shown.
#pragma once

#include "core/RCTypes.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class IRangeAndPathText;
namespace platform {
class TMemIniFile;
class TWebClient;
struct TWebReply;
}

using TQRZEvent = std::function<void(bool Success, const QString& AMessage)>;

// One answer of the service. Plain fields are as answered (entities
// decoded); the accessors hold the rules for the request, the first name,
// the zones and the derived texts.
class TQRZRecord {
public:
    // Empties every answer field; CallsignRequest stays.
    void Clear();

    QString CallsignRequest() const { return FCallsignRequest; }
    // With a "/", the longer part is kept (a portable suffix or a short
    // prefix goes); for equal lengths the part before it when the part after
    // starts with "VP", else the part after.
    void SetCallsignRequest(const QString& Value);

    uint16_t Count = 0;
    QString Call;
    QString Aliases;
    int32_t DXCC = 0;
    // The first word, case fixed, then its short form ("James" -> "Jim").
    QString FirstName() const;
    QString StoredFirstName() const { return FFirstName; }
    void SetFirstName(const QString& Value) { FFirstName = Value; }
    QString Name;
    QString Addr1, Addr2;
    QString State;
    QString Zip;
    QString Country;
    QString Grid;
    QString County;
    QString Qslmgr;
    QString EMail;
    QString URL;
    QString Image;
    QString Imageinfo;
    QString MQSL;
    QString CQZone() const { return FCQZone; }
    void SetCQZone(const QString& Value); // "5" -> "05"
    QString ITUZone() const { return FITUZone; }
    void SetITUZone(const QString& Value);
    bool LoTW = false;
    QString RangeAndBearing() const { return FRangeAndBearing; }
    const QByteArray& ImageStream() const { return FImageStream; }
    bool Success = false;

    // The address block, lines joined by CR LF.
    QString AllInfo() const;
    // The QSL manager's call from Qslmgr ("QSL VIA QA5XX." -> "QA5XX").
    QString QSLInfo() const;

private:
    friend class TQRZInterface;
    QString FCallsignRequest;
    QString FFirstName;
    QString FCQZone, FITUZone;
    QString FRangeAndBearing;
    QByteArray FImageStream;
};

class TQRZInterface {
public:
    TQRZInterface();
    ~TQRZInterface();
    TQRZInterface(const TQRZInterface&) = delete;
    TQRZInterface& operator=(const TQRZInterface&) = delete;

    static constexpr const char* kDefaultXMLHost = "https://xmldata.qrz.com";
    static constexpr const char* kDefaultWebHost = "https://www.qrz.com";
    static constexpr qint64 kMaxImageBytes = 5 * 1024 * 1024;
    static constexpr int kTimeoutMs = 30000;

    // For the range text to the answered locator; may stay unset.
    const IRangeAndPathText* DXSpots = nullptr;
    bool ImmediateLookup = false;
    QString MyPassword;
    QString MyUsername;
    // Scheme and host of the XML interface ([QRZ] XMLHost) and of the web
    // pages the info panel links to ([QRZ] WebHost).
    QString XMLHost = QString::fromLatin1(kDefaultXMLHost);
    QString WebHost = QString::fromLatin1(kDefaultWebHost);

    TQRZRecord& QRZRecord() { return FQRZRecord; }
    const TQRZRecord& QRZRecord() const { return FQRZRecord; }
    bool UseQRZ() const { return FUseQRZ; }
    void SetUseQRZ(bool Value);

    bool RequestSuccess() const { return FRequestSuccess; }
    bool SessionStarted() const { return FSessionStarted; }
    // Invalid until a login answer carried a date that could be read.
    QDate SubscriptionExpires() const { return FSubscriptionExpires; }

    // Starts a session (logs in).
    void Open();
    // Looks up the record's CallsignRequest.
    void Request();
    // Fetches the picture of the last successful answer.
    void DownloadImage();

    // The link to the call's page at the service; empty without a call.
    QString PageAddress(const QString& Call) const;

    TSwitchEvent OnInfoAvailable;
    TSwitchEvent OnImage;
    TQRZEvent OnRequest;
    TQRZEvent OnSession;
    TQRZEvent OnTestButton;
    TSwitchEvent OnUseQRZ;

    // Requests not answered yet (tests).
    int Pending() const;

private:
    void SendLogin();
    void SendLookup();
    void LoginArrived(int generation, const platform::TWebReply& reply);
    void LookupArrived(int generation, const platform::TWebReply& reply);
    void ImageArrived(int generation, const platform::TWebReply& reply);
    void LoginFailed(const QString& message);
    void LookupFailed(const QString& message);
    void FillRecord(const QString& answer);

    TQRZRecord FQRZRecord;
    bool FUseQRZ = false;
    bool FRequestSuccess = false;
    bool FSessionStarted = false;
    QDate FSubscriptionExpires;
    QString FSessionID;

    int FLoginGeneration = 0;
    int FLookupGeneration = 0;
    int FRecordGeneration = 0;
    // The call of the newest lookup and whether it was already repeated
    // after a new login.
    QString FLookupCall;
    bool FLookupRetried = false;
    // A lookup waits for a login (the one it caused, or one under way).
    bool FLookupAwaitsLogin = false;
    bool FLoginPending = false;
    std::unique_ptr<platform::TWebClient> FWeb;
};

// Helpers of the answer text, public for tests.
namespace qrz {
// The text between the first "<tag>" and the first "</tag>" (case-
// sensitive), entities decoded; empty without the opening tag.
QString TagValue(const QString& answer, const QString& tag);
// &amp; &lt; &gt; &quot; &apos; and numeric references.
QString DecodeEntities(const QString& text);
// "Www Mmm d hh:mm:ss yyyy" -> date; invalid when the text does not fit.
QDate ParseSubExp(const QString& text);
// Why a body is no lookup answer ("empty answer", "not XML"); empty if fine.
QString BodyProblem(const QByteArray& body);
} // namespace qrz

// The [QRZ] section of the settings file.
void ReadQRZSettings(TQRZInterface& QRZ, const platform::TMemIniFile& Ini);
void WriteQRZSettings(const TQRZInterface& QRZ, platform::TMemIniFile& Ini);

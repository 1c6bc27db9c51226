// A stand-in for the LoTW report service and the callsign lookup service
// on 127.0.0.1, for trying both by hand: the right login gets a small
// report, any other a login-failure page; the lookup service takes the same
// login and answers calls from a folder of answer files (QA1ABC and QA2DEF
// in the sample folder; any other call is "Not found").
//
//   mavrotel-fakeweb [--http] [--user NAME] [--password TEXT] [--lookups FOLDER] [--files FOLDER]
//
// With --files it is also a download site for the country data files: the
// files of that folder under /mavrotel/files/ (put the base address as URL
// under [DataFiles]).
// It prints its base address; put that as LoTWReportHost under [LoTW] and
// as XMLHost under [QRZ] in the settings. Over https the client must trust tests/support/certs/ca.pem;
// plain http is accepted for credentials only on the own machine.
#include "tests/support/FakeFileService.h"
#include "tests/support/FakeLookupService.h"
#include "tests/support/FakeWebServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QUrlQuery>
#include <cstdio>

using testsupport::FakeFileService;
using testsupport::FakeLookupService;
using testsupport::FakeWebRequest;
using testsupport::FakeWebResponse;
using testsupport::FakeWebServer;

namespace {

const QByteArray kReport =
    "ARRL Logbook of the World Status Report\n"
    "Generated at 2026-03-02 10:00:00\n"
    "<PROGRAMID:4>LoTW\n"
    "<APP_LoTW_LASTQSL:19>2026-03-01 12:34:56\n"
    "<APP_LoTW_NUMREC:1>2\n"
    "<eoh>\n"
    "<APP_LoTW_OWNCALL:5>XX1AA\n<STATION_CALLSIGN:5>XX1AA\n<CALL:5>XX2BB\n<BAND:3>20M\n<MODE:3>SSB\n"
    "<QSO_DATE:8>20190312\n<TIME_ON:6>143205\n<QSL_RCVD:1>Y\n<DXCC:3>291\n<STATE:2>MA\n<CQZ:2>05\n<eor>\n"
    "<APP_LoTW_OWNCALL:5>XX1AA\n<STATION_CALLSIGN:5>XX1AA\n<CALL:5>XX3CC\n<BAND:3>40M\n<MODE:2>CW\n"
    "<QSO_DATE:8>20190313\n<TIME_ON:6>100000\n<QSL_RCVD:1>Y\n<eor>\n"
    "<APP_LoTW_EOF>\n";

const QByteArray kLoginFailed = "<html><head><title>Logbook of the World</title></head><body>"
                                "<p><I>USERNAME/PASSWORD INCORRECT</I></p></body></html>\n";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption http("http", "Plain http instead of https.");
    QCommandLineOption user("user", "The login that gets the report.", "NAME", "xx1aa");
    QCommandLineOption password("password", "Its password.", "TEXT", "secret");
    QCommandLineOption lookups("lookups", "Folder of lookup answers (<CALL>.xml).", "FOLDER",
                               FakeLookupService::SampleFolder());
    QCommandLineOption files("files", "Folder of data files served under /mavrotel/files/.", "FOLDER");
    parser.addOptions({http, user, password, lookups, files});
    parser.addHelpOption();
    parser.process(app);

    FakeWebServer server(parser.isSet(http) ? FakeWebServer::Scheme::Http : FakeWebServer::Scheme::Https);
    const QString login = parser.value(user), secret = parser.value(password);
    FakeLookupService lookup(server);
    lookup.User = login;
    lookup.Password = secret;
    lookup.AnswerFolder = parser.value(lookups);
    lookup.Picture = FakeLookupService::DrawnPicture();
    FakeFileService fileService(server);
    fileService.Folder = parser.value(files);
    server.Handler = [&](const FakeWebRequest& r) {
        if (fileService.Folder.size() > 0 && r.Target.startsWith("/mavrotel/files/")) {
            const FakeWebResponse answer = *fileService.Handle(r);
            std::printf("%s %s %s -> %d, %lld bytes\n", r.Method.constData(), r.Target.constData(),
                        r.Header("Range").constData(), answer.Status, static_cast<long long>(answer.Body.size()));
            std::fflush(stdout);
            return answer;
        }
        if (std::optional<FakeWebResponse> answer = lookup.Handle(r)) {
            const qsizetype q = r.Target.indexOf('?');
            const QByteArray path = q < 0 ? r.Target : r.Target.left(q);
            std::printf("%s %s -> %d (logins %d, lookups %d, pictures %d)\n", r.Method.constData(), path.constData(),
                        answer->Status, lookup.Logins, lookup.Lookups, lookup.PictureFetches);
            std::fflush(stdout);
            return *answer;
        }
        const QUrlQuery query(QString::fromLatin1(r.Target.mid(r.Target.indexOf('?') + 1)));
        const bool path = r.Target.startsWith("/lotwuser/lotwreport.adi?");
        const bool ok = query.queryItemValue("login", QUrl::FullyDecoded) == login &&
                        query.queryItemValue("password", QUrl::FullyDecoded) == secret;
        std::printf("%s %s -> %s\n", r.Method.constData(), path ? "/lotwuser/lotwreport.adi" : r.Target.constData(),
                    !path ? "404" : ok ? "report" : "login page");
        std::fflush(stdout);
        if (!path)
            return FakeWebResponse{404, "Not Found", {}, "not here\n", -1};
        return FakeWebResponse{200, "OK", {{"Content-Type", ok ? "application/x-arrl-adif" : "text/html"}},
                               ok ? kReport : kLoginFailed, -1};
    };
    if (!server.Start()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("%s\n", qPrintable(server.BaseUrl()));
    if (!parser.isSet(http))
        std::printf("trust %s/ca.pem to accept its certificate\n", qPrintable(FakeWebServer::CertificateFolder()));
    std::fflush(stdout);
    return app.exec();
}

// The lookup record's rules and the answer reading, as tables.
#include "logbook/QRZInterface.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct Pair {
    const char* in;
    const char* out;
};

} // namespace

// The table fits a split at the first slash, with the longer side kept. "QA/QA1XYZ/P" splits into
// "QA" and "QA1XYZ/P", so the later "/P" stays. Sides of equal length give the part after the
// slash, as with "QA1X/QB2Y", unless that part begins with VP.
TEST(QRZRecord, CallsignRequestKeepsTheLongerPart)
{
    const Pair cases[] = {
        {"QA1XYZ", "QA1XYZ"},     {"QA1XYZ/P", "QA1XYZ"},   {"QA/QA1XYZ", "QA1XYZ"},
        {"VP2E/QA1XYZ", "QA1XYZ"}, {"QA1XY/VP2E", "QA1XY"},  {"QA1X/VP2E", "QA1X"},   // equal, after begins with VP
        {"QA1X/QB2Y", "QB2Y"},     {"QA1XYZ/QRP", "QA1XYZ"}, {"QA/QA1XYZ/P", "QA1XYZ/P"}, {"", ""},
    };
    for (const Pair& c : cases) {
        TQRZRecord r;
        r.SetCallsignRequest(c.in);
        EXPECT_EQ(r.CallsignRequest(), c.out) << c.in;
    }
}

// The short form belongs to the whole first word, whatever its case: "tHoMaS" gives "Tom", while
// "Jamesina" only starts like a known name and stays.
TEST(QRZRecord, FirstNameIsTheFirstWordCaseFixedThenItsShortForm)
{
    const Pair cases[] = {
        {"JAMES ROBERT", "Jim"}, {"david", "Dave"},   {"LESLIE", "Les"},  {"michael j", "Mike"},
        {"Richard", "Dick"},     {"ROBERT", "Bob"},   {"tHoMaS", "Tom"},  {"William Henry", "Bill"},
        {"GISELA", "Gisela"},    {"Jamesina", "Jamesina"}, {"", ""},      {"é", "É"},
    };
    for (const Pair& c : cases) {
        TQRZRecord r;
        r.SetFirstName(QString::fromUtf8(c.in));
        EXPECT_EQ(r.FirstName(), QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(r.StoredFirstName(), QString::fromUtf8(c.in)) << "kept as answered";
    }
}

// A digit and a second letter are both needed: "LOTW" has no digit, "73" no letter. Punctuation
// ends the word, so "QA5XX/P" gives "QA5XX", and the result is in capitals even for "qa5xx".
TEST(QRZRecord, QSLInfoIsTheFirstCallLikeWordCutAtPunctuation)
{
    const Pair cases[] = {
        {"QSL VIA QA5XX.", "QA5XX"}, {"VIA LOTW", ""},          {"via qa5xx", "QA5XX"},
        {"QA5XX/P OR BUREAU", "QA5XX"}, {"A1 QA5XX", "QA5XX"},  // "A1": too short
        {"2E0 QA5XX", "QA5XX"},     // "2E0": one letter only
        {"BUREAU 73", ""},           {"", ""},                    {"QSL: QA5XX, QB6YY", "QA5XX"},
    };
    for (const Pair& c : cases) {
        TQRZRecord r;
        r.Qslmgr = c.in;
        EXPECT_EQ(r.QSLInfo(), c.out) << c.in;
    }
}

// One digit is padded to two, and an empty zone stays empty instead of turning into zeros.
TEST(QRZRecord, ZonesGetALeadingZero)
{
    const Pair cases[] = {{"5", "05"}, {"14", "14"}, {"", ""}, {"05", "05"}};
    for (const Pair& c : cases) {
        TQRZRecord r;
        r.SetCQZone(c.in);
        r.SetITUZone(c.in);
        EXPECT_EQ(r.CQZone(), c.out) << c.in;
        EXPECT_EQ(r.ITUZone(), c.out) << c.in;
    }
}

TEST(QRZRecord, AllInfoLeavesOutEmptyLinesButKeepsTheGap)
{
    TQRZRecord r;
    r.SetFirstName("JAMES ROBERT");
    r.Name = "Smith";
    r.Addr2 = "Port Example";
    r.State = "MA";
    r.Country = "United States";
    // The full stored name is shown, not the short form "Jim". The second "\r\n" is the gap before
    // the QSL line, kept although Qslmgr and Grid are both empty.
    EXPECT_EQ(r.AllInfo(), "JAMES ROBERT Smith\r\nPort Example\r\nUnited States\r\n\r\n") << "state without zip is left out";
    r.Addr1 = "12 Harbour Road";
    r.Zip = "01234";
    r.Qslmgr = "VIA QA5XX";
    r.Grid = "FN42ab";
    EXPECT_EQ(r.AllInfo(), "JAMES ROBERT Smith\r\n12 Harbour Road\r\nPort Example\r\nMA 01234\r\nUnited States\r\n\r\n"
                           "VIA QA5XX\r\nFN42ab ");
}

TEST(QRZRecord, ClearKeepsTheRequestOnly)
{
    TQRZRecord r;
    r.SetCallsignRequest("QA1XYZ");
    r.Call = "QA1XYZ";
    r.DXCC = 291;
    r.SetFirstName("Jo");
    r.SetCQZone("5");
    r.Image = "https://x/y.jpg";
    r.LoTW = true;
    r.Success = true;
    r.Clear();
    EXPECT_EQ(r.CallsignRequest(), "QA1XYZ");
    EXPECT_TRUE(r.Call.isEmpty());
    EXPECT_EQ(r.DXCC, 0);
    EXPECT_TRUE(r.StoredFirstName().isEmpty());
    EXPECT_TRUE(r.CQZone().isEmpty());
    EXPECT_TRUE(r.Image.isEmpty());
    EXPECT_FALSE(r.LoTW);
    EXPECT_FALSE(r.Success);
}

// Names match by case, so "name" and "Name" are two tags, and of the two "grid" pairs the first
// wins. A pair must be complete: "state" stays empty instead of running on into the closing
// Callsign tag. Unknown or unended references such as "&bogus;" and "&amp" are left as text.
TEST(QRZAnswer, TagValueIsTheFirstPairCaseSensitiveWithEntitiesDecoded)
{
    const QString answer = "<Callsign><call>QA1ABC</call><fname>Jo</fname><name>O&apos;Brien &amp; Sons</name>"
                           "<Name>wrong case</Name><addr1>&lt;b&gt; &quot;x&quot; &#233;&#x263A; &bogus; &amp</addr1>"
                           "<grid>FN42</grid><grid>JO40</grid><zip></zip></late>x<late>y</late><state>MA</Callsign>";
    const Pair cases[] = {
        {"call", "QA1ABC"},
        {"fname", "Jo"},
        {"name", "O'Brien & Sons"},
        {"Name", "wrong case"},
        {"addr1", "<b> \"x\" \u00e9\u263a &bogus; &amp"},
        {"grid", "FN42"},
        {"zip", ""},
        {"state", ""}, // no closing tag
        {"county", ""},
        {"late", ""}, // its first closing tag comes before its first opening tag
    };
    for (const Pair& c : cases)
        EXPECT_EQ(qrz::TagValue(answer, c.in), QString::fromUtf8(c.out)) << c.in;
}

TEST(QRZAnswer, AnAnswerFullOfAmpersandsIsDecodedWhole)
{
    // 400 kB of "&#" without a ";": every "&" stays as it is, and so does
    // the reference that ends the text.
    QString hostile;
    for (int i = 0; i < 200000; ++i)
        hostile += "&#";
    // Real references sit behind the long run and behind a short one of five "&#" pairs, so
    // decoding has to pick up again after each failed start.
    const QString text = hostile + "&#233;&amp;" + hostile.left(10) + "&#x263A;";
    const QString decoded = qrz::DecodeEntities(text);
    EXPECT_EQ(decoded, hostile + QString::fromUtf8("\u00e9&") + hostile.left(10) + QString::fromUtf8("\u263a"));
    EXPECT_EQ(qrz::TagValue("<name>" + text + "</name>", "name"), decoded);
    // A ";" just too far away ends no reference.
    EXPECT_EQ(qrz::DecodeEntities("&#00000000000065;"), "&#00000000000065;");
    // Leading zeros are fine while the ";" is near enough: this reads as 65, the letter A.
    EXPECT_EQ(qrz::DecodeEntities("&#0000000065;"), "A");
}

// QDate() is the null date, expected for text without a date, for an unknown month and for a day
// the month lacks, such as Feb 30. Two blanks before a one-digit day are accepted.
TEST(QRZAnswer, SubscriptionExpiryDate)
{
    const std::pair<const char*, QDate> cases[] = {
        {"Wed Jan 1 00:00:00 2031", QDate(2031, 1, 1)},
        {"Thu Dec 31 23:59:59 2026", QDate(2026, 12, 31)},
        {"Mon Feb  3 10:11:12 2025", QDate(2025, 2, 3)},
        {"non-subscriber", QDate()},
        {"Mon Foo 3 10:11:12 2025", QDate()},
        {"Mon Feb 30 10:11:12 2025", QDate()},
        {"", QDate()},
    };
    for (const auto& [text, date] : cases)
        EXPECT_EQ(qrz::ParseSubExp(text), date) << text;
}

// BodyProblem() returns an empty text for a usable body. The last case opens the right root
// element but breaks off, and is refused as well.
TEST(QRZAnswer, BodiesThatAreNoAnswer)
{
    const std::pair<const char*, bool> cases[] = {
        {"<?xml version=\"1.0\"?><QRZDatabase><Session><Key>k</Key></Session></QRZDatabase>", true},
        {"", false},
        {"  \r\n", false},
        {"<html><body>Service unavailable</body></html>", false},
        {"<!DOCTYPE html><HTML><body><p>oops</body></HTML>", false},
        {"Error: gateway", false},
        {"<QRZDatabase><Session>", false},
    };
    for (const auto& [body, fine] : cases)
        EXPECT_EQ(qrz::BodyProblem(body).isEmpty(), fine) << body;
}

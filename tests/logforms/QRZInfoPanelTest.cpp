// The lookup info panel and its window against the fake lookup service:
// "Not found", the placeholder, a received picture (pixel probes), a new
// download on every showing, and addresses that are not http or https.
#include "logforms/QRZInfoDlg.h"
#include "logforms/QRZInfoPanel.h"
#include "tests/logbook/QRZLookupFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/WidgetProbe.h"
#include "widgets/BitmapCatalogue.h"
#include "widgets/RCLabel.h"
#include "widgets/WebPages.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QUrl>

using namespace qrztest;

namespace {

// Reads the pixmap the label holds rather than a rendering of the widget, so the panel need not be
// shown and the comparison can be exact.
QImage Shown(const TQRZInfoPanel& panel) { return panel.QRZImage->pixmap().toImage(); }

// Has to scale with the same size, aspect mode and smoothing as the panel, since the tests compare
// the two images for equality.
QImage PlaceholderAsShown()
{
    return widgets::TBitmapCatalogue::Get("QRZ").toImage().scaled(TQRZInfoPanel::kImageSize, Qt::KeepAspectRatio,
                                                                   Qt::SmoothTransformation);
}

// Allows each channel to differ by up to 39, because encoding and scaling a picture shift its
// colours a little. (30, 20, 230) still counts as near pure blue, (0, 0, 255), while orange does
// not.
bool Near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

// Clicks 2 pixels from the left edge at half height, where left-aligned text starts however short
// it is. The release reports no button held, as a real one does.
void Click(QWidget& w)
{
    const QPoint p(2, w.height() / 2);
    probe::SendMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    probe::SendMouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

// Binds the window to the inherited lookup interface and records the addresses the labels try to
// open, so no browser starts. The form belongs to this derived class and is destroyed before the
// interface it is bound to.
class QRZInfoPanelTest : public QRZLookupTest {
protected:
    QRZInfoPanelTest()
    {
        form.SetQRZInterface(&qrz);
        widgets::SetUrlOpener([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
        Login();
    }
    // The opener is set for the whole program and its lambda captures this fixture, so it has to
    // be removed before the fixture is gone.
    ~QRZInfoPanelTest() override { widgets::SetUrlOpener({}); }

    TQRZInfoPanel& panel() { return *form.QRZInfoPanel; }

    // A lookup, then the picture download the panel starts.
    void Show(const QString& call)
    {
        Lookup(call);
        Settle();
    }

    TQRZInfoForm form;
    QStringList opened;
};

} // namespace

TEST_F(QRZInfoPanelTest, TheWindowAsBuilt)
{
    EXPECT_EQ(form.windowTitle(), "QRZ Callsign Lookup");
    // The mask strips the hint bits and leaves only the window type for the comparison.
    EXPECT_EQ(form.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_EQ(form.size(), QSize(541, 199));
    EXPECT_EQ(panel().geometry(), QRect(0, 0, 541, 199)) << "the panel fills the window";
    EXPECT_EQ(panel().CallLabel->text(), "QRZ Callsign Lookup");
    EXPECT_EQ(panel().CallLabel->pos(), QPoint(8, 6));
    EXPECT_EQ(panel().AddressLabel->geometry(), QRect(8, 27, 262, 149));
    EXPECT_EQ(panel().QRZImage->geometry(), QRect(276, 8, 258, 169));
    EXPECT_EQ(panel().QRZLinkLabel->pos(), QPoint(8, 180));
    EXPECT_EQ(panel().URLLabel->pos(), QPoint(276, 180));
    EXPECT_TRUE(panel().CallLabel->font().bold());
    EXPECT_EQ(panel().CallLabel->FontColor(), QColor(0, 128, 0));
    EXPECT_EQ(panel().QRZLinkLabel->cursor().shape(), Qt::PointingHandCursor);
    // The login alone has not touched the panel: without a lookup it keeps its title text and the
    // placeholder.
    EXPECT_TRUE(panel().ShowsPlaceholder());
    EXPECT_EQ(Shown(panel()), PlaceholderAsShown());
}

TEST_F(QRZInfoPanelTest, NotFoundShowsTheRequestAndThePlaceholder)
{
    // A call with a picture comes first, so that there are texts and an image for the failed
    // lookup to clear.
    Show("QA1ABC");
    ASSERT_FALSE(panel().ShowsPlaceholder());
    const int pictures = service.PictureFetches;
    Show("QA1XYZ/P");
    // The request "QA1XYZ/P" is reported without its suffix.
    EXPECT_EQ(panel().CallLabel->text(), "Not found: QA1XYZ");
    EXPECT_TRUE(panel().AddressLabel->text().isEmpty());
    EXPECT_TRUE(panel().QRZLinkLabel->text().isEmpty());
    EXPECT_TRUE(panel().URLLabel->text().isEmpty());
    EXPECT_TRUE(panel().ShowsPlaceholder());
    EXPECT_EQ(Shown(panel()), PlaceholderAsShown());
    // The counter stands where the first lookup left it, so the failed one did not download a
    // picture.
    EXPECT_EQ(service.PictureFetches, pictures);
}

TEST_F(QRZInfoPanelTest, AnAnswerWithoutPictureKeepsThePlaceholder)
{
    Show("QA2DEF");
    EXPECT_EQ(panel().CallLabel->text(), "QA2DEF");
    EXPECT_EQ(panel().AddressLabel->text(), qrz.QRZRecord().AllInfo());
    EXPECT_TRUE(panel().AddressLabel->text().startsWith("Gisela Beispiel\r\nMusterstadt\r\nGermany\r\n"));
    EXPECT_EQ(panel().QRZLinkLabel->text(), "https://pages.example/db/QA2DEF");
    EXPECT_TRUE(panel().URLLabel->text().isEmpty());
    EXPECT_TRUE(panel().ShowsPlaceholder());
    EXPECT_EQ(Shown(panel()), PlaceholderAsShown());
    EXPECT_EQ(service.PictureFetches, 0);
}

TEST_F(QRZInfoPanelTest, AReceivedPictureIsShownAndFetchedAgainOnEveryShowing)
{
    Show("QA1ABC");
    EXPECT_EQ(panel().CallLabel->text(), "QA1ABC");
    EXPECT_EQ(panel().URLLabel->text(), "https://example.org/qa1abc");
    ASSERT_EQ(service.PictureFetches, 1);
    ASSERT_FALSE(panel().ShowsPlaceholder());
    // 200 x 150 scaled into 258 x 169 keeps its proportions: 225 x 169, at the left.
    const QImage shown = panel().QRZImage->grab().toImage();
    const qreal dpr = shown.devicePixelRatio();
    // Takes label coordinates and multiplies them by the device pixel ratio, because a grabbed
    // image has more pixels than the label on a high resolution display.
    auto at = [&](int x, int y) { return shown.pixelColor(QPoint(int(x * dpr), int(y * dpr))); };
    // The probes follow from the scaling: the height limits it, 169 / 150 = 1.127, and 200 times
    // that is 225. So (112, 84) is the middle, (220, 160) lies just inside the lower right corner,
    // and (250, 84) is in the label but beyond the picture.
    EXPECT_TRUE(Near(at(112, 84), QColor(0, 0, 255))) << "the disc in the middle";
    EXPECT_TRUE(Near(at(5, 5), QColor(255, 128, 0))) << "the ground";
    EXPECT_TRUE(Near(at(220, 160), QColor(255, 128, 0))) << "stretched to the height";
    EXPECT_FALSE(Near(at(250, 84), QColor(255, 128, 0))) << "not stretched past its proportions";
    EXPECT_EQ(panel().QRZImage->pixmap().size(), QSize(225, 169));

    // No new lookup here: showing the same record again is enough to start a download. The stream
    // must then equal one picture, so the old bytes are dropped before the new ones arrive.
    form.UpdateRecord();
    Settle();
    EXPECT_EQ(service.PictureFetches, 2) << "showing again downloads again";
    EXPECT_FALSE(panel().ShowsPlaceholder());
    EXPECT_EQ(qrz.QRZRecord().ImageStream(), service.Picture) << "replaced, not appended";
}

TEST_F(QRZInfoPanelTest, BrokenOrOversizedPicturesKeepThePlaceholder)
{
    // The first case begins like a GIF but cannot be decoded, and the second exceeds the size
    // limit by 1024 bytes. The valid PNG comes last and shows that the panel recovers after two
    // failures.
    const std::pair<const char*, QByteArray> cases[] = {
        {"not a picture", QByteArray("GIF89a this is not really one")},
        {"over 5 MB", QByteArray(int(TQRZInterface::kMaxImageBytes) + 1024, 'x')},
        {"a PNG is fine", FakeLookupService::DrawnPicture("PNG")},
    };
    for (const auto& [name, bytes] : cases) {
        service.Picture = bytes;
        // This call is not found and puts the placeholder back, so no picture from an earlier case
        // can decide the result of the next lookup.
        Show("QA1XYZ");
        Show("QA1ABC");
        const bool fine = QByteArray(name).endsWith("fine");
        EXPECT_EQ(panel().ShowsPlaceholder(), !fine) << name;
        if (!fine) {
            EXPECT_EQ(Shown(panel()), PlaceholderAsShown()) << name;
        }
    }
}

TEST_F(QRZInfoPanelTest, OnlyHttpAddressesAreFetchedOrOpened)
{
    service.Answers["QA3FIL"] = "<call>QA3FIL</call><name>File</name><url>file:///etc/passwd</url>"
                                "<image>file:///etc/passwd</image>";
    // Neither javascript: nor ftp: may pass, just as file: may not in the first answer. The rest
    // of each answer is still shown, and its callsign appears as usual.
    service.Answers["QA4CUS"] = "<call>QA4CUS</call><url>javascript:alert(1)</url><image>ftp://127.0.0.1/x.jpg</image>";
    for (const char* call : {"QA3FIL", "QA4CUS"}) {
        opened.clear();
        Show(call);
        EXPECT_EQ(panel().CallLabel->text(), call);
        EXPECT_EQ(service.PictureFetches, 0) << call;
        EXPECT_TRUE(panel().ShowsPlaceholder()) << call;
        Click(*panel().URLLabel);
        EXPECT_TRUE(opened.isEmpty()) << call << ": " << opened.join(" ").toStdString();
        Click(*panel().QRZLinkLabel);
        // The list was empty until this click, so exactly one entry means that the page link works
        // even when the answer's own address is refused.
        EXPECT_EQ(opened, QStringList{"https://pages.example/db/" + QString(call)});
    }
    Show("QA1ABC");
    opened.clear();
    // The counter-check: the same click on an https address does open it, so the empty lists above
    // are not due to clicks that miss the label.
    Click(*panel().URLLabel);
    EXPECT_EQ(opened, QStringList{"https://example.org/qa1abc"});
    // Takes the lookup requests away from all requests the server saw; what remains must be the
    // counted picture downloads.
    EXPECT_EQ(server.Requests.size() - RequestsTo("/xml/") , service.PictureFetches) << "nothing else was fetched";
}

TEST_F(QRZInfoPanelTest, AnswerTextIsShownAsPlainText)
{
    // The answer is XML, so &amp; and &lt; stand for the plain characters "&" and "<" once parsed.
    service.Answers["QA5AMP"] = "<call>QA5AMP</call><fname>Ann</fname><name>Smith &amp; Co &lt;b&gt;Ltd&lt;/b&gt;</name>"
                                "<url>https://example.org/?a=1&amp;b=2</url>";
    Show("QA5AMP");
    // A single "&" in a label marks a shortcut key, so it is doubled to be displayed as one. The
    // plain text format keeps <b> visible instead of making the text bold.
    EXPECT_TRUE(panel().AddressLabel->text().startsWith("Ann Smith && Co <b>Ltd</b>\r\n"));
    EXPECT_EQ(panel().AddressLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(panel().URLLabel->text(), "https://example.org/?a=1&&b=2");
    Click(*panel().URLLabel);
    // The doubling belongs to the display only: the address handed to the opener has its single
    // "&" back.
    EXPECT_EQ(opened, QStringList{"https://example.org/?a=1&b=2"}) << "opened as answered";
}

// The panel shown on a display against the fake service program. With
// MAVROTEL_SHOT_DIR set it saves what it showed as PNG files there.
TEST(QRZInfoAgainstFakeWeb, ShowsARecordItsPictureAndLinkThenNotFound)
{
    QProcess fake;
    // Sends the program's error output to the test's own, while its standard output stays readable
    // here for the line with its address.
    fake.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fake.start(testsupport::BuiltProgram("mavrotel-fakeweb"), {"--password", kPassword});
    QString base;
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        while (fake.canReadLine()) {
            const QString line = QString::fromUtf8(fake.readLine()).trimmed();
            if (line.startsWith("https://"))
                base = line;
        }
        return !base.isEmpty();
    }, 20000));
    // Must come before the first request, or the fake server's certificate would not be accepted.
    // The setting holds for the whole program and is taken back at the end.
    platform::SetExtraCACertificates(FakeWebServer::TestAuthority());

    // Declared before the interface that keeps a pointer to it, and the form comes last, so the
    // objects are destroyed in the reverse order of their use.
    TDXSpots spots;
    spots.SetMyLocator("JO31");
    TQRZInterface qrz;
    qrz.DXSpots = &spots;
    qrz.XMLHost = base;
    qrz.MyUsername = "xx1aa";
    qrz.MyPassword = kPassword;
    qrz.SetUseQRZ(true);
    TQRZInfoForm form;
    form.SetQRZInterface(&qrz);
    form.show();
    const QString shots = qEnvironmentVariable("MAVROTEL_SHOT_DIR");
    auto shoot = [&](const QString& name) {
        // Lets pending layout and paint events run, so that the saved picture shows the current
        // state.
        QCoreApplication::processEvents();
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            form.grab().save(QDir(shots).filePath(name));
        }
    };

    qrz.Open();
    // The lookup needs a session, so the request is sent only after the login has been answered.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return qrz.SessionStarted(); }, 20000));
    qrz.QRZRecord().SetCallsignRequest("QA1ABC");
    qrz.Request();
    // The placeholder gives way only when the picture has arrived, after the answer with the
    // texts, so the labels can be checked without another wait.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !form.QRZInfoPanel->ShowsPlaceholder(); }, 20000));
    EXPECT_EQ(form.QRZInfoPanel->CallLabel->text(), "QA1ABC");
    EXPECT_EQ(form.QRZInfoPanel->QRZLinkLabel->text(), "https://www.qrz.com/db/QA1ABC");
    // The expected distance and path come from the same TDXSpots object the interface uses, with
    // JO31 as the own locator, so no figures are fixed here.
    EXPECT_TRUE(form.QRZInfoPanel->AddressLabel->text().endsWith("FN42ab " + spots.GetRangeAndPathText("FN42ab")));
    EXPECT_TRUE(form.QRZInfoPanel->AddressLabel->text().contains("O'Brien && Sons")) << "shown as one \"&\"";
    shoot("qrz-record.png");

    qrz.QRZRecord().SetCallsignRequest("QA1XYZ");
    qrz.Request();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return form.QRZInfoPanel->CallLabel->text().startsWith("Not found"); }, 20000));
    EXPECT_EQ(form.QRZInfoPanel->CallLabel->text(), "Not found: QA1XYZ");
    EXPECT_TRUE(form.QRZInfoPanel->ShowsPlaceholder());
    shoot("qrz-notfound.png");

    platform::SetExtraCACertificates({});
    fake.kill();
    // Waits up to five seconds for the killed program to end, so that the QProcess object is not
    // destroyed while it still runs.
    fake.waitForFinished(5000);
}

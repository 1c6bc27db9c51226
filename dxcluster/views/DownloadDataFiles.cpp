/*
 * Drives a two-step update of the country and DXCC files: a check learns the server's file times,
 * then a download fetches what is newer than the installed copy. A button starts each step and
 * DXDataFileDownload answers through callbacks, whose handlers repaint the indicators and decide
 * which button may be pressed next. Both steps compare against the installed times kept in the
 * dialog, so SetDXSpots has to run before the first check, or both files count as missing. A wait
 * cursor spans each step.
 */
#include "dxcluster/views/DownloadDataFiles.h"

#include "countrydata/DXDataFiles.h"
#include "dxcluster/DXSpots.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace {

// The rows of the box are as high as the font's line, 16 px in the design.
constexpr int kDesignLine = 16;

// Row 0 holds the headings. Each row starts one line height plus 4 px below the last: at the 16 px
// minimum the tops are 18, 38 and 58, and a larger font spreads the rows instead of clipping them.
QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int row, int w)
{
    auto* label = new QLabel(text, parent);
    const int line = std::max(kDesignLine, label->fontMetrics().height());
    label->setGeometry(x, 18 + row * (line + 4), w, line);
    return label;
}

// An empty path or a missing file gives an invalid time, which Newer and the date labels take as
// not installed. The time is in UTC, so the label's day can differ from the local one.
QDateTime InstalledTime(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() ? info.lastModified().toUTC() : QDateTime();
}

// The lists in use: the program's own copy, else the computer's.
QString EntityListFile()
{
    const QString own = CommonDataFilePath(QStringLiteral("dxccentity.dat"));
    return QFileInfo::exists(own) ? own : QDir(InstalledCountryDataFolder()).filePath(QStringLiteral("cty.csv"));
}

// The site offers a file newer than the one installed (or none is).
bool Newer(const QDateTime& Server, const QDateTime& Installed)
{
    // Equal times are not newer, so a file just installed is not offered again, and an invalid
    // server time never leads to a download.
    return Server.isValid() && (!Installed.isValid() || Server > Installed);
}

} // namespace

TDownloadDataFilesDlg::TDownloadDataFilesDlg(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("DownloadDataFilesDlg"));
    setWindowTitle(QStringLiteral("Download Data Files"));
    const QFontMetrics fm = fontMetrics();
    const int line = std::max(kDesignLine, fm.height());

    GroupBox1 = new QGroupBox(QStringLiteral(" Data Files "), this);
    GroupBox1->setGeometry(8, 4, 332, 18 + 3 * (line + 4) + 4);
    Label1 = MakeLabel(GroupBox1, QStringLiteral("Installed version"), 92, 0, 104);
    Label2 = MakeLabel(GroupBox1, QStringLiteral("Download version"), 198, 0, 118);
    Label3 = MakeLabel(GroupBox1, QStringLiteral("Country File"), 8, 1, 82);
    Label4 = MakeLabel(GroupBox1, QStringLiteral("DXCC File"), 8, 2, 82);
    LabelCTYLocal = MakeLabel(GroupBox1, QStringLiteral("- none -"), 92, 1, 100);
    LabelCTYServer = MakeLabel(GroupBox1, QStringLiteral("- none -"), 198, 1, 100);
    LabelDXCCLocal = MakeLabel(GroupBox1, QStringLiteral("- none -"), 92, 2, 100);
    LabelDXCCServer = MakeLabel(GroupBox1, QStringLiteral("- none -"), 198, 2, 100);
    for (QLabel* l : {LabelCTYLocal, LabelCTYServer, LabelDXCCLocal, LabelDXCCServer})
        l->setObjectName(l == LabelCTYLocal    ? QStringLiteral("LabelCTYLocal")
                         : l == LabelCTYServer ? QStringLiteral("LabelCTYServer")
                         : l == LabelDXCCLocal ? QStringLiteral("LabelDXCCLocal")
                                               : QStringLiteral("LabelDXCCServer"));
    ShapeCTY = new QFrame(GroupBox1);
    // Centres the 12 px dot on its row: 2 px below the label's top when the line is 16 px.
    ShapeCTY->setGeometry(306, LabelCTYLocal->y() + (line - 12) / 2, 12, 12);
    ShapeDXCC = new QFrame(GroupBox1);
    ShapeDXCC->setGeometry(306, LabelDXCCLocal->y() + (line - 12) / 2, 12, 12);
    Paint(ShapeCTY, QStringLiteral("grey"));
    Paint(ShapeDXCC, QStringLiteral("grey"));

    MessagePanel = new QLabel(this);
    MessagePanel->setObjectName(QStringLiteral("MessagePanel"));
    MessagePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    MessagePanel->setWordWrap(true);
    MessagePanel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Two lines for the message: a failure names where to mend it.
    const int message = std::max(36, 2 * fm.lineSpacing() + 2 * MessagePanel->frameWidth());
    MessagePanel->setGeometry(8, GroupBox1->geometry().bottom() + 7, 332, message);

    const int buttons = MessagePanel->geometry().bottom() + 9;
    CheckButton = new QPushButton(QStringLiteral("Check latest &version"), this);
    CheckButton->setGeometry(8, buttons, 130, 25);
    DownloadButton = new QPushButton(QStringLiteral("&Download Data Files"), this);
    DownloadButton->setGeometry(144, buttons, 130, 25);
    DownloadButton->setEnabled(false);
    OKButton = new QPushButton(QStringLiteral("&Close"), this);
    OKButton->setGeometry(280, buttons, 60, 25);
    setFixedSize(348, buttons + 25 + 5);
    OKButton->setDefault(true);
    // With auto-default on, Enter would press whichever of the two has the focus. Off, Enter goes
    // to the default button, Close, and Space presses the focused one.
    for (QPushButton* b : {CheckButton, DownloadButton})
        b->setAutoDefault(false);
    CheckButton->setFocus();

    connect(CheckButton, &QPushButton::clicked, this, [this] { CheckButtonClick(); });
    connect(DownloadButton, &QPushButton::clicked, this, [this] { DownloadButtonClick(); });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    DXDataFileDownload.OnCheck = [this](bool ok, const QString& r) { DoDXDataFileDownloadCheck(ok, r); };
    DXDataFileDownload.OnDownload = [this](bool ok, const QString& r) { DoDXDataFileDownloadDownload(ok, r); };
    DXDataFileDownload.OnProgress = [this](const QString& text) { Message(text); };
}

// Covers a dialog destroyed without passing through done: the run is stopped while the members its
// callbacks use still exist, and the application's cursor is given back.
TDownloadDataFilesDlg::~TDownloadDataFilesDlg()
{
    DXDataFileDownload.Abort();
    WaitCursor(false);
    FDXSpots = nullptr;
}

// Accept, reject and closing the window all end here, so this one override covers them.
void TDownloadDataFilesDlg::done(int Result)
{
    DXDataFileDownload.Abort();
    WaitCursor(false);
    QDialog::done(Result);
}

QString TDownloadDataFilesDlg::ShapeColor(const QFrame* Shape) { return Shape->property("indicator").toString(); }

// The name is kept as a property for ShapeColor to read back. Names other than red and green are
// drawn grey, and a 6 px radius turns the 12 px square into a circle.
void TDownloadDataFilesDlg::Paint(QFrame* Shape, const QString& Color)
{
    Shape->setProperty("indicator", Color);
    const QString css = Color == QLatin1String("red")     ? QStringLiteral("#ff0000")
                        : Color == QLatin1String("green") ? QStringLiteral("#00c000")
                                                          : QStringLiteral("#808080");
    Shape->setStyleSheet(QStringLiteral("background: %1; border: 1px solid black; border-radius: 6px;").arg(css));
}

void TDownloadDataFilesDlg::Message(const QString& Text) { MessagePanel->setText(Text); }

void TDownloadDataFilesDlg::WaitCursor(bool On)
{
    // Override cursors stack for the whole application, so each set needs exactly one restore. The
    // flag ensures that: done and the destructor both switch the cursor off, and only the first
    // call restores it.
    if (On == FWaiting)
        return;
    FWaiting = On;
    if (On)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Value may be null: the dates come from the files alone, and a download then rebuilds the derived
// files without the engine.
void TDownloadDataFilesDlg::SetDXSpots(TDXSpots* Value)
{
    FDXSpots = Value;
    FInstalledCTY = InstalledTime(CountryListFile());
    FInstalledDXCC = InstalledTime(EntityListFile());
    const auto show = [](QLabel* label, const QDateTime& t) {
        label->setText(t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("- none -"));
    };
    show(LabelCTYLocal, FInstalledCTY);
    show(LabelDXCCLocal, FInstalledDXCC);
}

void TDownloadDataFilesDlg::CheckButtonClick()
{
    WaitCursor(true);
    Message(QStringLiteral(" ...checking latest version"));
    OKButton->setFocus();
    CheckButton->setEnabled(false);
    DownloadButton->setEnabled(false);
    // Lets the message and cursor appear before the check starts. User input is held back, so no
    // click or key press is handled in between.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    DXDataFileDownload.CheckDataFiles();
}

void TDownloadDataFilesDlg::DoDXDataFileDownloadCheck(bool Success, const QString& Response)
{
    WaitCursor(false);
    if (!Success) {
        Message(QStringLiteral(" Check failed: ") + Response);
        // Once the cause is mended the user tries again without reopening.
        CheckButton->setEnabled(true);
        return;
    }
    LabelCTYServer->setText(DXDataFileDownload.FLastModifiedCTY.toString(QStringLiteral("yyyy-MM-dd")));
    LabelDXCCServer->setText(DXDataFileDownload.FLastModifiedDXCC.toString(QStringLiteral("yyyy-MM-dd")));
    // Full times are compared, not days: a server copy one hour newer turns the dot red even when
    // both labels show the same date.
    DXDataFileDownload.FDownloadCTY = Newer(DXDataFileDownload.FLastModifiedCTY, FInstalledCTY);
    DXDataFileDownload.FDownloadDXCC = Newer(DXDataFileDownload.FLastModifiedDXCC, FInstalledDXCC);
    Paint(ShapeCTY, DXDataFileDownload.FDownloadCTY ? QStringLiteral("red") : QStringLiteral("green"));
    Paint(ShapeDXCC, DXDataFileDownload.FDownloadDXCC ? QStringLiteral("red") : QStringLiteral("green"));
    if (DXDataFileDownload.FDownloadCTY || DXDataFileDownload.FDownloadDXCC) {
        Message(QStringLiteral(" Newer version(s) available for download"));
        DownloadButton->setEnabled(true);
        DownloadButton->setFocus();
    } else {
        Message(QStringLiteral(" Latest version(s) installed"));
    }
}

void TDownloadDataFilesDlg::DownloadButtonClick()
{
    WaitCursor(true);
    OKButton->setFocus();
    DownloadButton->setEnabled(false);
    Message(QStringLiteral(" ...attempting to download latest version"));
    // Worked out again because a failed run may have installed one of the two: with the country
    // file written and the DXCC file not, a retry asks only for the latter.
    DXDataFileDownload.FDownloadCTY = Newer(DXDataFileDownload.FLastModifiedCTY, FInstalledCTY);
    DXDataFileDownload.FDownloadDXCC = Newer(DXDataFileDownload.FLastModifiedDXCC, FInstalledDXCC);
    DXDataFileDownload.DownloadDataFiles();
}

void TDownloadDataFilesDlg::DoDXDataFileDownloadDownload(bool Success, const QString& Response)
{
    OKButton->setFocus();
    CheckButton->setEnabled(false);
    DownloadButton->setEnabled(false);
    const TDXDataFileDownload& d = DXDataFileDownload;
    // A file written is installed, also when the other one then failed.
    const auto installed = [this](const QDateTime& Server, QDateTime& Kept, QLabel* Label, QFrame* Shape) {
        // Keeping the server's time, not the written file's, makes the next comparison equal, so
        // this file is not fetched again.
        Kept = Server;
        Label->setText(Server.toString(QStringLiteral("yyyy-MM-dd")));
        Paint(Shape, QStringLiteral("green"));
    };
    if (d.FDownloadedCTY)
        installed(d.FLastModifiedCTY, FInstalledCTY, LabelCTYLocal, ShapeCTY);
    if (d.FDownloadedDXCC)
        installed(d.FLastModifiedDXCC, FInstalledDXCC, LabelDXCCLocal, ShapeDXCC);
    if (Success) {
        if (d.FDownloadCTY)
            Paint(ShapeCTY, QStringLiteral("green"));
        Message(QStringLiteral(" Download successful"));
    } else {
        Message(QStringLiteral(" Download failed: ") + Response);
        // Another try in the same dialog, of what is still missing.
        CheckButton->setEnabled(true);
        if (Newer(d.FLastModifiedCTY, FInstalledCTY) || Newer(d.FLastModifiedDXCC, FInstalledDXCC)) {
            DownloadButton->setEnabled(true);
            DownloadButton->setFocus();
        }
    }
    // The derived files follow what is installed now; the parser reads
    // them at its next Open.
    if (d.FDownloadedCTY || d.FDownloadedDXCC) {
        // One written file is enough to rebuild, even after a failed run. The engine's own parser
        // does it when set, otherwise a temporary object.
        if (FDXSpots)
            FDXSpots->DXCallParser().CreateDataFiles();
        else
            TDXDataFiles().CreateDataFiles();
    }
    // Comes last so that the wait cursor also covers the rebuilding above.
    WaitCursor(false);
}

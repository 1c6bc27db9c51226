#include "dxcluster/views/DXTelnetPanel.h"

#include "ViewsFixture.h"
#include "dxcluster/views/DXTelnetSendSpot.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "tests/support/ReturnClosesADialog.h"
#include "tests/support/TextFit.h"
#include "widgets/RCLabel.h"
#include "widgets/RCPanel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

using namespace viewstest;

namespace {

struct ConsoleTest : EngineFixture {
    void SetUp() override
    {
        EngineFixture::SetUp();
        panel = std::make_unique<TDXTelnetPanel>();
        panel->SetDXSpots(spots.get());
        panel->OnSendToTelnet = [this](const QString& text) { sentToCluster << text; };
    }
    void TearDown() override
    {
        panel.reset();
        platform::SetSaveFileAnswerer({});
        platform::SetMessageAnswerer({});
        EngineFixture::TearDown();
    }
    void Type(const QString& text)
    {
        panel->DXCSendEdit->setEditText(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(panel->DXCSendEdit->lineEdit(), &enter);
    }
    void Lines(int from, int to)
    {
        for (int i = from; i <= to; ++i)
            spots->ShowConsoleLine(QStringLiteral("line %1").arg(i));
    }
    QString Text(int row) const { return panel->Model->At(row).Text; }

    std::unique_ptr<TDXTelnetPanel> panel;
    QStringList sentToCluster;
};

} // namespace

TEST_F(ConsoleTest, CommandHistory)
{
    struct Step {
        const char* typed;
        QStringList history;
    } steps[] = {
        {"sh/dx", {"sh/dx"}},
        {"sh/wwv", {"sh/wwv", "sh/dx"}},
        {"sh/dx", {"sh/dx", "sh/wwv"}},            // an equal entry moves to the top
        {"DX 14025.0 JA1ABC 599", {"sh/dx", "sh/wwv"}}, // spot commands are not kept
        {"d 7010 JA1ABC", {"sh/dx", "sh/wwv"}},
        {"ANNounce hello", {"sh/dx", "sh/wwv"}},
        {"", {"sh/dx", "sh/wwv"}},
        {"SH/DX", {"SH/DX", "sh/dx", "sh/wwv"}},    // exact text decides
        {"dxcc", {"dxcc", "SH/DX", "sh/dx", "sh/wwv"}},
    };
    for (const Step& s : steps) {
        Type(QLatin1String(s.typed));
        EXPECT_EQ(panel->ClusterCommands(), s.history) << s.typed;
        EXPECT_EQ(sentToCluster.last(), QLatin1String(s.typed)) << "every text goes to the cluster";
        EXPECT_TRUE(panel->DXCSendEdit->currentText().isEmpty());
    }

    // At most 21 entries, most recent first.
    for (int i = 0; i < 30; ++i)
        Type(QStringLiteral("cmd %1").arg(i));
    const QStringList history = panel->ClusterCommands();
    EXPECT_EQ(history.size(), 21);
    EXPECT_EQ(history.first(), "cmd 29");
    EXPECT_EQ(history.last(), "cmd 9");

    panel->SetClusterCommands({"a", "b"});
    EXPECT_EQ(panel->ClusterCommands(), (QStringList{"a", "b"}));
}

TEST_F(ConsoleTest, TrimmingKeepsTheNewestLinesInBothOrders)
{
    for (bool newestFirst : {false, true}) {
        SCOPED_TRACE(newestFirst);
        panel->ClearAll();
        spots->NewestSpotsFirst = newestFirst;
        Lines(1, 500);
        panel->Trim();
        EXPECT_EQ(panel->Model->Count(), 500) << "fewer lines stay as they are";
        Lines(501, 1200);
        EXPECT_EQ(panel->Model->Count(), 1200);
        EXPECT_EQ(Text(0), newestFirst ? "line 1200" : "line 1");
        spots->CleanupTimer().SetEnabled(true);
        timers.Advance(spots->CleanupTimer().Interval());
        ASSERT_EQ(panel->Model->Count(), 1000);
        EXPECT_EQ(Text(0), newestFirst ? "line 1200" : "line 201");
        EXPECT_EQ(Text(999), newestFirst ? "line 201" : "line 1200");
        EXPECT_EQ(panel->SelectedRow(), -1);
    }
}

TEST_F(ConsoleTest, WithoutALimitTheConsoleStopsAtTenThousandLines)
{
    spots->MaxTelnetSpots = 0;
    Lines(1, 10005);
    ASSERT_EQ(panel->Model->Count(), 10000);
    EXPECT_EQ(Text(0), "line 6");
    EXPECT_EQ(Text(9999), "line 10005");
}

TEST_F(ConsoleTest, SpotLinesFillTheBarAndOtherLinesClearIt)
{
    const QString spotLine = SpotLine("JA1ABC", "14025.0", "CQ R&R");
    spots->Add(spotLine);
    ASSERT_EQ(panel->Model->Count(), 1);
    const TDXTelnetModel::Row& row = panel->Model->At(0);
    EXPECT_EQ(row.DX, "DX");
    EXPECT_EQ(row.Call, "JA1ABC");
    EXPECT_NE(row.ID, 0);
    EXPECT_EQ(row.Text.count(u'&'), 1) << "an & shows once";
    EXPECT_TRUE(panel->DXInfoLabel1->text().startsWith("JA Japan")) << panel->DXInfoLabel1->text().toStdString();
    EXPECT_EQ(panel->DXInfoLabel2->text(), "CQ25");
    // No own locator yet: no path, and the bar says what is missing.
    EXPECT_EQ(panel->DXInfoLabel3->text(), "");
    EXPECT_EQ(panel->DXInfoLabel4->text(), "");
    EXPECT_EQ(panel->DXInfoLabel5->text(), "My locator not set");

    spots->Add(QStringLiteral("WWV de QX9CL <12>:   SFI=150, A=8, K=2, No Storms -> No Storms"));
    ASSERT_EQ(panel->Model->Count(), 2);
    EXPECT_EQ(panel->Model->At(1).ID, 0);
    EXPECT_TRUE(panel->DXInfoLabel1->text().isEmpty());
    EXPECT_TRUE(panel->DXInfoLabel2->text().isEmpty());

    // Picking the spot line looks its call up again.
    panel->SelectRow(0);
    EXPECT_TRUE(panel->DXInfoLabel1->text().startsWith("JA Japan"));
    EXPECT_EQ(panel->TelnetStringGrid->currentIndex().row(), 1) << "the console follows the newest line";
}

// With the own locator set a spot's path fills the bar. JO62qm (52.52 N,
// 13.38 E) to Japan's centre (36.40 N, 138.38 E): 8784 km at 42 degrees,
// shown in whole hundreds from a country's centre; the long path 31221 km
// at 222 degrees.
TEST_F(ConsoleTest, TheBarShowsThePathOnceTheLocatorIsSet)
{
    spots->SetMyLocator("JO62qm");
    spots->Add(SpotLine("JA1ABC", "14025.0"));
    EXPECT_EQ(panel->DXInfoLabel3->text(), "8800 km");
    EXPECT_EQ(panel->DXInfoLabel4->text(), QString::fromUtf8("42\u00b0"));
    EXPECT_EQ(panel->DXInfoLabel5->text(), QString::fromUtf8("LP: 31200 km 222\u00b0"));
}

// At the width it asks for, the bar shows each field whole in whatever
// monospace font the desktop has: one of the longest country lines, the
// longest distances and bearings, and the hint in place of the long path.
TEST_F(ConsoleTest, TheBarReadsWholeAtTheWidthTheConsoleAsksFor)
{
    panel->resize(panel->sizeHint().width(), 300);
    panel->show();
    TDXSpot spot;
    spot.Prefix = "ZD9";
    spot.CountryName = "Tristan da Cunha & Gough";
    spot.CountryRegion = "South Atlantic";
    spot.CQZone = "38";
    spot.HasPath = true;
    spot.DistanceSP = 19999;
    spot.DistanceLP = 20037;
    spot.SetBearing(0, 359);
    spot.SetBearing(1, 179);
    for (const bool located : {true, false}) {
        spots->SetMyLocator(located ? "JO62qm" : "");
        spot.HasPath = located;
        panel->ShowSpotInfo(spot);
        QCoreApplication::processEvents();
        ASSERT_EQ(panel->DXInfoLabel1->text(), "ZD9 Tristan da Cunha & Gough South Atlantic");
        ASSERT_EQ(panel->DXInfoLabel5->text(),
                  located ? QString::fromUtf8("LP: 20037 km 179\u00b0") : QStringLiteral("My locator not set"));
        const auto found = testsupport::UnreadableTexts(*panel);
        EXPECT_TRUE(found.empty()) << testsupport::Describe(found).toStdString();
    }
    // The "&" is drawn as itself, not taken for an accelerator: the ink
    // reaches as far as the whole text's width.
    const QImage shot = panel->DXInfoLabel1->grab().toImage();
    int inkRight = -1;
    for (int x = 0; x < shot.width(); ++x)
        for (int y = 0; y < shot.height(); ++y)
            if (qGray(shot.pixel(x, y)) > 96)
                inkRight = x;
    const QFontMetrics fm(panel->DXInfoLabel1->font());
    const QString text = panel->DXInfoLabel1->text();
    EXPECT_GT(inkRight, fm.horizontalAdvance(QString(text).remove(u'&')) + fm.horizontalAdvance(u'&') / 2)
        << "ink ends at " << inkRight << " of " << fm.horizontalAdvance(text) << " px";
    // Each field of the bar stays inside the bar.
    for (const widgets::TRCPanel* field :
         {panel->DXInfoPanel1, panel->RCPanel1, panel->RCPanel2, panel->RCPanel3, panel->RCPanel4})
        EXPECT_TRUE(field->parentWidget()->rect().contains(field->geometry()));
}

TEST_F(ConsoleTest, NewestSpotsFirstPutsLinesOnTop)
{
    spots->NewestSpotsFirst = true;
    Lines(1, 3);
    EXPECT_EQ(Text(0), "line 3");
    EXPECT_EQ(Text(2), "line 1");
    EXPECT_EQ(panel->TelnetStringGrid->currentIndex().row(), 0);
}

TEST_F(ConsoleTest, SaveAndCopyRunFromTheFirstToTheLastLine)
{
    Lines(1, 3);
    spots->Add(SpotLine("JA1ABC", "14025.0", "R&R"));
    const QString expected = QStringLiteral("line 1\nline 2\nline 3\n") + SpotLine("JA1ABC", "14025.0", "R&R") + u'\n';
    EXPECT_EQ(panel->ClipboardText(), QString(expected).replace(u'\n', QStringLiteral("\r\n")));

    const QString path = folders.Root() + "/console.txt";
    platform::TSaveFileRequest asked;
    platform::SetSaveFileAnswerer([&](const platform::TSaveFileRequest& r) {
        asked = r;
        return path;
    });
    panel->MI3->trigger();
    EXPECT_EQ(asked.DefaultSuffix, "txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), expected);

    // A failed write says where and why.
    QString told;
    platform::SetMessageAnswerer([&](const platform::MessageRequest& r) {
        told = r.text;
        return platform::mbOK;
    });
    const QString bad = folders.Root() + "/no/such/folder/console.txt";
    EXPECT_FALSE(panel->SaveToFile(bad));
    EXPECT_TRUE(told.contains(bad)) << told.toStdString();
}

TEST_F(ConsoleTest, EnterAndDoubleClickOnASpotLineTuneTheRadio)
{
    Station station;
    spots->FTCATInterface = &station.engine;
    spots->Add(SpotLine("JA1ABC", "14025.0"));
    Lines(1, 1);
    const auto enter = [this] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(panel->TelnetStringGrid, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(panel->TelnetStringGrid, &release);
    };
    panel->TelnetStringGrid->setCurrentIndex(panel->Model->index(1));
    enter();
    EXPECT_TRUE(station.sent.isEmpty()) << "a line that is no spot tunes nothing";
    panel->TelnetStringGrid->setCurrentIndex(panel->Model->index(0));
    // The release of a Return that closed a dialog over the console is not
    // the operator's Enter on the spot.
    testsupport::ReturnClosingADialog(panel->TelnetStringGrid);
    EXPECT_TRUE(station.sent.isEmpty());
    enter();
    EXPECT_EQ(station.sent, QStringList{"FA14025000;"});
    station.sent.clear();
    emit panel->TelnetStringGrid->doubleClicked(panel->Model->index(0));
    EXPECT_EQ(station.sent, QStringList{"FA14025000;"});
}

TEST(SendSpotDialog, EscapeCancelsEnterSends)
{
    {
        TDXTelnetSendSpotDlg dlg;
        EXPECT_EQ(dlg.windowTitle(), "Spot a DX");
        EXPECT_EQ(dlg.Edit1->maxLength(), 50);
        dlg.show();
        dlg.Edit1->setText("DX 14025.0 JA1ABC 599");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(dlg.Edit1, &enter);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    {
        TDXTelnetSendSpotDlg dlg;
        dlg.show();
        dlg.result();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(dlg.Edit1, &escape);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_FALSE(dlg.isVisible());
    }
}

TEST_F(ConsoleTest, TheConsoleStaysPutWhileTheOperatorWorksInIt)
{
    panel->show();
    QApplication::setActiveWindow(panel.get());
    panel->TelnetStringGrid->setFocus();
    for (int i = 0; i < 50 && !panel->TelnetStringGrid->hasFocus(); ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(panel->TelnetStringGrid->hasFocus());
    Lines(1, 3);
    panel->TelnetStringGrid->setCurrentIndex(panel->Model->index(1));
    Lines(4, 6);
    EXPECT_EQ(panel->TelnetStringGrid->currentIndex().row(), 1) << "the operator's row stays";
    EXPECT_EQ(panel->SelectedRow(), 1);

    panel->DXCSendEdit->setFocus();
    for (int i = 0; i < 50 && panel->TelnetStringGrid->hasFocus(); ++i)
        QCoreApplication::processEvents();
    Lines(7, 7);
    EXPECT_EQ(panel->TelnetStringGrid->currentIndex().row(), 6) << "without the focus it follows the newest line";
}

// A burst of lines moves the current row at once and brings the newest
// line into view when the event loop turns, at either end of the console.
TEST_F(ConsoleTest, ABurstOfLinesEndsWithTheNewestLineInView)
{
    panel->resize(1020, 200);
    panel->show();
    QListView* view = panel->TelnetStringGrid;
    for (const bool onTop : {false, true}) {
        panel->ClearAll();
        spots->NewestSpotsFirst = onTop;
        Lines(1, 300);
        const int newest = onTop ? 0 : 299;
        EXPECT_EQ(view->currentIndex().row(), newest) << "on top " << onTop;
        Settle();
        const QRect shown = view->viewport()->rect();
        EXPECT_TRUE(shown.intersects(view->visualRect(panel->Model->index(newest)))) << "on top " << onTop;
        EXPECT_FALSE(shown.intersects(view->visualRect(panel->Model->index(299 - newest)))) << "on top " << onTop;
    }
}

// Spots arrive while the operator, typing in the command box, aims at a line
// of the console and double-clicks it, newest line at the bottom or on top:
// the line tuned is the one the pointer came to rest on, though lines
// arrived between the rest, the press and the double click.
TEST_F(ConsoleTest, ADoubleClickTunesTheLineAimedAtWhileSpotsArrive)
{
    Station station;
    spots->FTCATInterface = &station.engine;
    QStringList tuned;
    spots->OnSpotDblClick = [&](const TSpot& s) { tuned << s.Call(); };
    panel->resize(1020, 200);
    panel->show();
    QApplication::setActiveWindow(panel.get());
    QListView* view = panel->TelnetStringGrid;
    Mouse mouse{panel.get()};
    const QPoint away = panel->DXCSendEdit->mapTo(panel.get(), panel->DXCSendEdit->rect().center());
    int n = 0;
    const auto arrive = [&] {
        spots->Add(SpotLine(QStringLiteral("W%1ABC").arg(n), QStringLiteral("%1.0").arg(14000 + n)));
        ++n;
        Settle();
    };
    for (const bool onTop : {false, true}) {
        panel->ClearAll();
        spots->NewestSpotsFirst = onTop;
        for (int i = 0; i < 20; ++i)
            arrive();
        for (const int fromNewest : {2, 5}) {
            SCOPED_TRACE(QStringLiteral("on top %1, line %2 from the newest").arg(onTop).arg(fromNewest).toStdString());
            mouse.Move(away, 500);
            panel->DXCSendEdit->setFocus();
            for (int i = 0; i < 50 && !panel->DXCSendEdit->hasFocus(); ++i)
                QCoreApplication::processEvents();
            ASSERT_FALSE(view->hasFocus());
            arrive();
            arrive();
            const int row = onTop ? fromNewest : panel->Model->Count() - 1 - fromNewest;
            const QString aimed = panel->Model->At(row).Call;
            const QPoint at = mouse.On(view, panel->Model->index(row));
            mouse.Move(at, 300);
            arrive();
            mouse.Press(at, 300);
            mouse.Release(at);
            arrive();
            mouse.Press(at, 100);
            mouse.Release(at);
            ASSERT_FALSE(tuned.isEmpty());
            EXPECT_EQ(tuned.last(), aimed);
            // W7ABC is spotted on 14007 kHz.
            EXPECT_EQ(station.sent.last(), "FA140" + aimed.mid(1, aimed.size() - 4).rightJustified(2, u'0') + "000;");
        }
    }
    panel->hide();
}

// A pointer left resting on the console while the operator types elsewhere
// holds it no longer than an aim takes: then it follows the newest line.
TEST_F(ConsoleTest, ARestingPointerHoldsTheConsoleNoLongerThanAnAim)
{
    panel->resize(1020, 200);
    panel->show();
    QApplication::setActiveWindow(panel.get());
    QListView* view = panel->TelnetStringGrid;
    panel->DXCSendEdit->setFocus();
    Lines(1, 50);
    Settle();
    Mouse mouse{panel.get()};
    const QPoint at = mouse.On(view, panel->Model->index(47));
    mouse.Move(at);
    Lines(51, 52);
    Settle();
    const auto inView = [&](int row) { return view->viewport()->rect().intersects(view->visualRect(panel->Model->index(row))); };
    EXPECT_EQ(view->indexAt(view->viewport()->mapFrom(panel.get(), at)).row(), 47) << "held under the pointer";
    EXPECT_FALSE(inView(51));
    timers.Advance(1000);
    Settle();
    EXPECT_FALSE(inView(51)) << "held for a double click's time";
    timers.Advance(2000);
    Settle();
    EXPECT_TRUE(inView(51));
    EXPECT_EQ(view->currentIndex().row(), 51);
    Lines(53, 53);
    Settle();
    EXPECT_TRUE(inView(52)) << "a pointer still resting holds nothing";
    panel->hide();
}

// The console's menu opened on a line while lines keep coming, newest at
// the bottom or on top: the line stays under the menu for as long as it is
// open, however long it is read.
TEST_F(ConsoleTest, TheLinesHoldUnderTheOpenMenu)
{
    panel->resize(1020, 200);
    panel->show();
    QApplication::setActiveWindow(panel.get());
    QListView* view = panel->TelnetStringGrid;
    Mouse mouse{panel.get()};
    const QPoint away = panel->DXCSendEdit->mapTo(panel.get(), panel->DXCSendEdit->rect().center());
    for (const bool onTop : {false, true}) {
        SCOPED_TRACE(onTop);
        panel->ClearAll();
        spots->NewestSpotsFirst = onTop;
        mouse.Move(away, 500);
        panel->DXCSendEdit->setFocus();
        Lines(1, 50);
        Settle();
        const QPoint at = mouse.On(view, panel->Model->index(onTop ? 3 : 46));
        const auto under = [&] { return Text(view->indexAt(view->viewport()->mapFrom(panel.get(), at)).row()); };
        mouse.Move(at);
        ASSERT_EQ(under(), "line 47");
        mouse.RightClick(at);
        ASSERT_TRUE(panel->PopupMenuDXCluster->isVisible());
        mouse.MoveOnto(panel->PopupMenuDXCluster, panel->MI4);
        for (int i = 51; i <= 60; ++i) {
            Lines(i, i);
            timers.Advance(1000);
            Settle();
        }
        EXPECT_EQ(under(), "line 47") << "held under the menu";
        mouse.Choose(panel->PopupMenuDXCluster, panel->MI4);
        Settle();
        EXPECT_EQ(QGuiApplication::clipboard()->text().count(u'\n'), 60);
    }
    panel->hide();
}

// The selected line shows only while the operator works in the console:
// following the newest line with the focus in the command box, it is
// drawn as the others, black.
TEST_F(ConsoleTest, TheSelectionShowsOnlyWithTheFocus)
{
    panel->resize(1020, 200);
    panel->show();
    QApplication::setActiveWindow(panel.get());
    QListView* view = panel->TelnetStringGrid;
    Lines(1, 3);
    Settle();
    const auto background = [&](int row) {
        const QRect cell = view->visualRect(panel->Model->index(row));
        return view->viewport()->grab().toImage().pixelColor(cell.right() - 2, cell.center().y());
    };
    struct Case {
        QWidget* focus;
        QColor selected;
    } cases[] = {{view, QColor(38, 90, 113)}, {panel->DXCSendEdit, QColor(0, 0, 0)}};
    for (const Case& c : cases) {
        c.focus->setFocus();
        Settle();
        ASSERT_TRUE(c.focus->hasFocus());
        view->setCurrentIndex(panel->Model->index(1));
        Settle();
        EXPECT_EQ(background(1), c.selected);
        EXPECT_EQ(background(0), QColor(0, 0, 0));
    }
    panel->hide();
}

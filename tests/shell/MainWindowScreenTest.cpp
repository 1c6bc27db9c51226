// The main window on the screens it meets: a 1366 x 768 laptop, a 1440 x 900
// one and a full-HD desktop, with each model's front panel, compact and
// wide. Each screen is a headless screen of that size in a program of its
// own (this one again), so the window meets it as it would a real one,
// window frame included.
#include "shell/MainForm.h"

#include "core/modules/DataModuleIni.h"
#include "countrydata/DXSpot.h"
#include "dxcluster/views/DXTelnetPanel.h"
#include "panels/FTTransceiverPanel.h"
#include "panels/FTTransceiverPanelBase.h"
#include "shell/MainStatusBar.h"
#include "tests/shell/MainFormFixture.h"
#include "tests/support/TextFit.h"
#include "widgets/RCLabel.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Which screen the inner tests run on; unset in the outer program.
constexpr const char* kScreenVariable = "MAVROTEL_TEST_SCREEN";

QRect OnScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

std::string Describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

struct ScreenCase {
    const char* model;
    int view;
    QSize panel; // the front panel as drawn
};

class MainWindowOnScreen : public MainFormTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void SetUp() override
    {
        const QByteArray screen = qgetenv(kScreenVariable);
        if (screen.isEmpty())
            GTEST_SKIP() << "runs on the screens of MainWindowScreenTest";
        const QList<QByteArray> wh = screen.split('x');
        ASSERT_EQ(wh.size(), 2);
        area = QRect(0, 0, wh[0].toInt(), wh[1].toInt());
        // The platform really gives the window this screen.
        ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), area);
    }

    // The program's start: placement, show, then the first view.
    void Start(const QByteArray& general)
    {
        WriteSettings("[General]\n" + general);
        Create({}, area.width());
        form->show();
        QCoreApplication::processEvents();
        timers.Advance(TMainForm::kStartTimer1Interval);
        QCoreApplication::processEvents();
    }

    // Everything the operator needs stays in sight: the frame inside the
    // screen's available area, menus and status bar on it, the radio's panel
    // whole at its drawn size.
    void ExpectInSight(const char* when)
    {
        const ScreenCase& c = GetParam();
        SCOPED_TRACE(when);
        const QRect frame = form->frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << Describe(frame) << " on " << Describe(area);
        EXPECT_TRUE(form->menuBar()->isVisible());
        EXPECT_TRUE(area.contains(OnScreen(form->menuBar()))) << Describe(OnScreen(form->menuBar()));
        TMainStatusBar* bar = form->StatusBarPanel;
        ASSERT_TRUE(bar->isVisible());
        // 20 px, or what the buttons' captions need in the desktop's font.
        EXPECT_EQ(bar->height(), TMainStatusBar::Height());
        EXPECT_GE(bar->height(), 20);
        EXPECT_TRUE(area.contains(OnScreen(bar))) << Describe(OnScreen(bar));
        EXPECT_TRUE(OnScreen(form->centralWidget()).contains(OnScreen(bar)));

        ASSERT_NE(form->FTTransceiverPanel, nullptr);
        const QWidget* panel = form->FTTransceiverPanel->FTPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->size(), c.panel);
        EXPECT_TRUE(area.contains(OnScreen(panel))) << Describe(OnScreen(panel));
        // Not cut by what holds it: whole inside every widget up to the window.
        for (const QWidget* holder = panel->parentWidget(); holder; holder = holder->parentWidget())
            EXPECT_TRUE(holder->rect().contains(QRect(panel->mapTo(holder, QPoint(0, 0)), panel->size())))
                << holder->metaObject()->className() << " " << Describe(holder->rect());
        EXPECT_TRUE(OnScreen(form->PageControl1).contains(OnScreen(panel)));
    }

    // A cluster's spot line, 80 columns with the locator, and a country
    // with one of the longest names, both whole beside the radio.
    void ExpectConsoleWhole()
    {
        form->PageControl2->setCurrentWidget(form->TabSheetDXCluster);
        QCoreApplication::processEvents();
        TDXTelnetPanel* console = form->DXTelnetPanel;
        const QString line = "DX de QX2BB-#:   14025.0  VK2ABC       CQ up 1, loud and clear here   1234Z JO62";
        TDXSpot spot;
        spot.Prefix = "ZD9";
        spot.CountryName = "Tristan da Cunha & Gough";
        spot.CountryRegion = "South Atlantic";
        console->AddLine(line, spot);
        QCoreApplication::processEvents();
        ASSERT_EQ(console->Model->rowCount(), 1);
        EXPECT_EQ(console->DXInfoLabel1->text(), "ZD9 Tristan da Cunha & Gough South Atlantic");
        const auto found = testsupport::UnreadableTexts(*console);
        EXPECT_TRUE(found.empty()) << testsupport::Describe(found).toStdString();
    }

    QRect area;
};

TEST_P(MainWindowOnScreen, TheWindowStaysInsideTheScreen)
{
    const ScreenCase& c = GetParam();
    // A fresh start's tool windows: messages, CW and logging.
    Start("Transceiver=" + QByteArray(c.model) + "\nCompactView=" + QByteArray::number(c.view) + "\n");
    ASSERT_EQ(DMIni().CompactView, c.view);
    ExpectInSight("opened");

    QScrollArea* row = form->ToolRowScroller;
    ASSERT_TRUE(row->isVisible());
    if (area.height() >= 900) {
        // Room for the whole row of tool windows, 251 high, below the
        // panel: 549 + 251 (FT DX 5000: 578 + 251) and the frame.
        EXPECT_GE(row->viewport()->height(), 251);
        EXPECT_FALSE(row->verticalScrollBar()->isVisible());
    } else {
        // 768 is less than 549 + 251: the window takes the screen's height
        // and the row scrolls to show the bottom of its windows.
        EXPECT_EQ(form->frameGeometry().height(), area.height());
        EXPECT_LT(row->viewport()->height(), 251);
        EXPECT_TRUE(row->verticalScrollBar()->isVisible());
        EXPECT_GT(row->verticalScrollBar()->maximum(), 0);
    }

    if (c.view == 0) {
        // The pages beside the radio on the screen, scrolling where it is
        // too narrow for their least room.
        EXPECT_TRUE(form->PanelRight->isVisible());
        EXPECT_TRUE(area.contains(OnScreen(form->PagesScroller))) << Describe(OnScreen(form->PagesScroller));
        EXPECT_GE(form->PagesScroller->width(), area.width() >= 1920 ? 400 : 200);
        if (area.width() >= 1920) {
            EXPECT_FALSE(form->PagesScroller->horizontalScrollBar()->isVisible());
            ExpectConsoleWhole();
        }
        const int wide = form->frameGeometry().width();
        EXPECT_LE(wide, area.width());

        form->showMaximized();
        QCoreApplication::processEvents();
        form->ViewWideAction->trigger();
        QCoreApplication::processEvents();
        ExpectInSight("maximised");
        EXPECT_EQ(form->frameGeometry().size(), area.size());
        form->showNormal();
        QCoreApplication::processEvents();
    }

    // The other panel's model: the view is applied again (twice).
    Engine().SetTransceiver(QByteArray(c.model) == "FTDX5000" ? TTransceiver::FT2000 : TTransceiver::FTDX5000);
    QCoreApplication::processEvents();
    const ScreenCase other{c.model, c.view, QByteArray(c.model) == "FTDX5000" ? QSize(1019, 454) : QSize(1148, 483)};
    const QRect frame = form->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << "after the model change " << Describe(frame);
    EXPECT_EQ(form->FTTransceiverPanel->FTPanel()->size(), other.panel);
    EXPECT_TRUE(area.contains(OnScreen(form->StatusBarPanel))) << Describe(OnScreen(form->StatusBarPanel));

    // And from this view to the other one.
    (c.view == 0 ? form->ViewCompactAction : form->ViewWideAction)->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(area.contains(form->frameGeometry())) << "after the view change " << Describe(form->frameGeometry());
    EXPECT_TRUE(area.contains(OnScreen(form->StatusBarPanel)));
}

// FT-2000, FT-2000D and FT-950 share a 1019 x 454 panel; the FT DX 5000's is
// 1148 x 483.
INSTANTIATE_TEST_SUITE_P(Models, MainWindowOnScreen,
                         ::testing::Values(ScreenCase{"FT2000", 1, {1019, 454}}, ScreenCase{"FT2000", 0, {1019, 454}},
                                           ScreenCase{"FT950", 1, {1019, 454}}, ScreenCase{"FT950", 0, {1019, 454}},
                                           ScreenCase{"FTDX5000", 1, {1148, 483}},
                                           ScreenCase{"FTDX5000", 0, {1148, 483}}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             return std::string(info.param.model) + (info.param.view == 0 ? "Wide" : "Compact");
                         });

// Runs the cases above once per screen, each in a program with a headless
// screen of that size.
TEST(MainWindowScreenTest, EveryModelAndViewFitsEachScreen)
{
    if (!qEnvironmentVariableIsEmpty(kScreenVariable))
        GTEST_SKIP() << "the outer run";
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "needs the headless platform to make screens";
    testsupport::TempFolders folders;
    for (const QSize screen : {QSize(1366, 768), QSize(1440, 900), QSize(1920, 1080)}) {
        const QString name = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
        const QString config = folders.Root() + "/" + name + ".json";
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QString::fromLatin1(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": %1, "height": %2}]})")
                       .arg(screen.width())
                       .arg(screen.height())
                       .toUtf8());
        file.close();

        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
        env.insert(kScreenVariable, name);
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Models/MainWindowOnScreen.*"});
        ASSERT_TRUE(run.waitForFinished(240000)) << name.toStdString();
        const QByteArray out = run.readAll();
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << name.toStdString();
        EXPECT_EQ(run.exitCode(), 0) << name.toStdString() << "\n" << out.toStdString();
        // All six ran, none skipped.
        EXPECT_TRUE(out.contains("[  PASSED  ] 6 tests.")) << name.toStdString() << "\n" << out.toStdString();
    }
}

} // namespace

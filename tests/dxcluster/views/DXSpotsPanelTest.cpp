#include "dxcluster/views/DXSpotsPanel.h"

#include "ViewsFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QWindow>

using namespace viewstest;

namespace {

struct SpotsPanelTest : EngineFixture {
    void SetUp() override
    {
        EngineFixture::SetUp();
        panel = std::make_unique<TDXSpotsPanel>();
        panel->SetDXSpots(spots.get());
        mouse.window = panel.get();
        QObject::connect(panel->Model, &QAbstractItemModel::modelReset, [this] { ++refills; });
    }
    void TearDown() override
    {
        panel.reset();
        EngineFixture::TearDown();
    }
    QStringList Calls() const
    {
        QStringList out;
        for (const TSpot& s : panel->Model->Rows())
            out << s.Call();
        return out;
    }
    void Click(QToolButton* b) { b->click(); }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(panel->DXSpotsGrid, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods);
        QCoreApplication::sendEvent(panel->DXSpotsGrid, &release);
    }
    void SelectCall(const QString& call)
    {
        const auto& rows = panel->Model->Rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].Call() == call)
                panel->DXSpotsGrid->setCurrentIndex(panel->Model->index(int(i), 1));
    }
    QString CurrentCall() const
    {
        const int row = panel->DXSpotsGrid->currentIndex().row();
        const auto& rows = panel->Model->Rows();
        return row >= 0 && row < int(rows.size()) ? rows[size_t(row)].Call() : QString();
    }
    // The panel shown with these spots (the last one on top) and the pointer
    // resting on a row, which a click selects.
    void ShowAndRestOn(std::initializer_list<const char*> calls, int row, bool click)
    {
        for (const char* call : calls)
            spots->Add(SpotLine(QLatin1String(call), "14025.0"));
        panel->resize(700, 400);
        panel->show();
        Settle();
        at = mouse.On(panel->DXSpotsGrid, panel->Model->index(row, 1));
        mouse.Move(at);
        if (click)
            mouse.Click(at);
    }
    QPoint OffTheRows() const { return panel->CountLabel2->mapTo(panel.get(), panel->CountLabel2->rect().center()); }
    QToolButton* Band(const char* name) const
    {
        return panel->findChild<QToolButton*>(QStringLiteral("BandButton") + QLatin1String(name));
    }

    std::unique_ptr<TDXSpotsPanel> panel;
    int refills = 0;
    Mouse mouse{nullptr};
    QPoint at;
};

} // namespace

TEST_F(SpotsPanelTest, EmptyListShowsOneEmptyRowAndDisabledMenus)
{
    EXPECT_EQ(panel->Model->rowCount(), 1);
    EXPECT_EQ(panel->Model->Cell(0, 1), "");
    EXPECT_EQ(panel->CountLabel1->text(), "0 Spots");
    for (QAction* a : {panel->MILog, panel->MIVFOA, panel->MIVFOB, panel->MIAutoSize})
        EXPECT_FALSE(a->isEnabled());

    spots->Add(SpotLine("JA1ABC", "14025.0"));
    Settle();
    EXPECT_EQ(panel->CountLabel1->text(), "1 Spot");
    EXPECT_EQ(panel->CountLabel2->text(), "1 Total");
    for (QAction* a : {panel->MILog, panel->MIVFOA, panel->MIVFOB, panel->MIAutoSize})
        EXPECT_TRUE(a->isEnabled());
    EXPECT_EQ(panel->Model->Cell(0, 0), "14025.0 ");
    EXPECT_EQ(panel->Model->Cell(0, 2), "12.12.26 12:08");
    EXPECT_EQ(panel->Model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Date        UTC");
}

// Bearing and distance only from a known own locator: JO62qm to Japan's
// centre is 8784 km at 42 degrees, in whole hundreds from a country's centre.
// A spot taken before the locator was set keeps showing no path.
TEST_F(SpotsPanelTest, BearingAndDistanceOnlyOnceTheLocatorIsSet)
{
    spots->Add(SpotLine("JA1ABC", "14025.0"));
    Settle();
    EXPECT_EQ(panel->Model->Cell(0, 5), "");
    EXPECT_EQ(panel->Model->Cell(0, 6), "");

    spots->SetMyLocator("JO62qm");
    spots->Add(SpotLine("JA2ABC", "14026.0"));
    Settle();
    ASSERT_EQ(Calls(), (QStringList{"JA2ABC", "JA1ABC"}));
    EXPECT_EQ(panel->Model->Cell(0, 5), QString::fromUtf8("42\u00b0"));
    EXPECT_EQ(panel->Model->Cell(0, 6), "8800 km");
    EXPECT_EQ(panel->Model->Cell(1, 5), "");
    EXPECT_EQ(panel->Model->Cell(1, 6), "");
}

TEST_F(SpotsPanelTest, ABurstOfSpotsRefillsOnceAndNewestFirst)
{
    refills = 0;
    for (const char* call : {"JA1ABC", "VK2ABC", "W1AW", "ZS6ABC", "LU1ABC"})
        spots->Add(SpotLine(QLatin1String(call), "14025.0"));
    EXPECT_EQ(refills, 0) << "nothing before the event loop turns";
    Settle();
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(Calls(), (QStringList{"LU1ABC", "ZS6ABC", "W1AW", "VK2ABC", "JA1ABC"}));
}

TEST_F(SpotsPanelTest, BandButtons)
{
    spots->Add(SpotLine("JA1ABC", "1830.0"));
    spots->Add(SpotLine("VK2ABC", "3525.0"));
    spots->Add(SpotLine("W1AW", "14025.0"));
    Settle();
    QToolButton* b160 = Band("160m");
    QToolButton* b80 = Band("80m");
    ASSERT_TRUE(b160 && b80);

    struct Step {
        QToolButton* click;
        bool all;
        QStringList shown;
    } steps[] = {
        {b160, false, {"JA1ABC"}},
        {b80, false, {"VK2ABC", "JA1ABC"}},
        {b160, false, {"VK2ABC"}},                  // 160m up leaves 80 m
        {b80, true, {"W1AW", "VK2ABC", "JA1ABC"}},  // nothing down: All goes down
        {b80, false, {"VK2ABC"}},
        {panel->BandButtonAll, true, {"W1AW", "VK2ABC", "JA1ABC"}}, // All puts the others up
        {panel->BandButtonAll, true, {"W1AW", "VK2ABC", "JA1ABC"}}, // All cannot be put up alone
    };
    for (const Step& s : steps) {
        Click(s.click);
        SCOPED_TRACE(s.shown.join(' ').toStdString());
        EXPECT_EQ(panel->BandButtonAll->isChecked(), s.all);
        EXPECT_EQ(Calls(), s.shown);
        EXPECT_EQ(spots->DXSpotFilter.FilterBand.Contains(TBand::bdAll), s.all);
    }
    EXPECT_FALSE(b80->isChecked());
}

TEST_F(SpotsPanelTest, ModeAndContinentButtonsAndReset)
{
    spots->SetMyCall("DL1ABC");
    spots->Add(SpotLine("DL2XYZ", "14025.0")); // own country, Europe
    spots->Add(SpotLine("F5ABC", "14026.0"));  // Europe
    spots->Add(SpotLine("JA1ABC", "14200.0", "SSB")); // Asia, phone
    Settle();
    ASSERT_EQ(Calls().size(), 3);

    Click(panel->ModeButtonSSB);
    EXPECT_FALSE(panel->ModeButtonAll->isChecked());
    EXPECT_EQ(Calls(), QStringList{"JA1ABC"});
    Click(panel->ModeButtonSSB);
    EXPECT_TRUE(panel->ModeButtonAll->isChecked()) << "none of the three down";
    EXPECT_EQ(Calls().size(), 3);

    Click(panel->OutsideContButton);
    EXPECT_FALSE(panel->ContButtonAll->isChecked());
    EXPECT_TRUE(Calls().isEmpty()) << "Ctry alone selects no continent";
    EXPECT_EQ(panel->CountLabel1->text(), "0 Spots");
    Click(panel->ContButtons[2]); // EU
    EXPECT_EQ(Calls(), QStringList{"F5ABC"}) << "Europe outside the own country";

    panel->WantedCheckBox->setChecked(true);
    EXPECT_TRUE(spots->WantedFilter);
    Click(panel->ResetButton);
    EXPECT_TRUE(panel->ContButtonAll->isChecked());
    EXPECT_FALSE(panel->OutsideContButton->isChecked());
    EXPECT_FALSE(panel->WantedCheckBox->isChecked());
    EXPECT_FALSE(spots->WantedFilter);
    EXPECT_FALSE(spots->DXSpotFilter.FilterOutsideMyCountry);
    EXPECT_EQ(Calls(), (QStringList{"JA1ABC", "F5ABC", "DL2XYZ"})) << "own country shown again";
}

// While the operator works in the grid the selection stays on the spot
// though newer spots push it down; with the focus elsewhere it keeps its
// row, so the view is not dragged along.
TEST_F(SpotsPanelTest, WithTheFocusTheSelectionFollowsTheSpotNotTheRow)
{
    QLineEdit elsewhere;
    panel->show();
    QApplication::setActiveWindow(panel.get());
    spots->Add(SpotLine("JA1ABC", "14025.0"));
    spots->Add(SpotLine("VK2ABC", "14026.0"));
    Settle();
    struct Case {
        bool focus;
        const char* chosen;
        const char* added;
        int row;
        const char* selected;
    } cases[] = {{true, "JA1ABC", "W1AW", 2, "JA1ABC"}, {false, "VK2ABC", "F5ABC", 1, "W1AW"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        panel->DXSpotsGrid->setFocus();
        Settle();
        ASSERT_TRUE(panel->DXSpotsGrid->hasFocus());
        SelectCall(QLatin1String(c.chosen));
        ASSERT_EQ(panel->DXSpotsGrid->currentIndex().row(), 1);
        if (!c.focus)
            panel->DXSpotsGrid->clearFocus();
        Settle();
        ASSERT_EQ(panel->DXSpotsGrid->hasFocus(), c.focus);
        spots->Add(SpotLine(QLatin1String(c.added), "14027.0"));
        Settle();
        EXPECT_EQ(panel->DXSpotsGrid->currentIndex().row(), c.row);
        EXPECT_EQ(CurrentCall(), c.selected);
    }
    panel->hide();
}

TEST_F(SpotsPanelTest, ATopRowSelectionFollowsTheNewestSpot)
{
    spots->Add(SpotLine("JA1ABC", "14025.0"));
    Settle();
    SelectCall("JA1ABC");
    ASSERT_EQ(panel->DXSpotsGrid->currentIndex().row(), 0);
    for (const char* call : {"VK2ABC", "W1AW"}) {
        spots->Add(SpotLine(QLatin1String(call), "14026.0"));
        Settle();
        EXPECT_EQ(panel->DXSpotsGrid->currentIndex().row(), 0) << call;
        ASSERT_FALSE(Calls().isEmpty());
        EXPECT_EQ(Calls().first(), QLatin1String(call));
        EXPECT_EQ(panel->CurrentSpot(), panel->Model->Rows().front().ID) << call;
    }
}

TEST_F(SpotsPanelTest, StateColoursInTheirOrder)
{
    spots->Add(SpotLine("JA1ABC", "14025.0"));
    Settle();
    TSpot s = spots->SpotList.Item(0);
    struct Row {
        bool useless, mine, logged, wanted, beacon;
        const char* code;
        QColor color;
    } rows[] = {
        {true, true, true, true, true, "U", QColor(252, 108, 108)}, // useless over everything
        {false, true, true, true, false, "M", QColor(255, 255, 255)},
        {false, false, true, true, true, "LW", QColor(0, 255, 255)},
        {false, false, true, false, true, "L", QColor(0, 255, 153)},
        {false, false, false, true, true, "W", QColor(255, 255, 153)},
        {false, false, false, false, true, "B", QColor(128, 128, 128)},
        {false, false, false, false, false, "", QColor(192, 192, 192)},
    };
    for (const Row& r : rows) {
        TSpot& listed = spots->SpotList.Item(0);
        listed.IsUseless = r.useless;
        listed.IsMySpot = r.mine;
        listed.IsLogged = r.logged;
        listed.IsWanted = r.wanted;
        listed.IsBeacon = r.beacon;
        panel->Refill();
        const QModelIndex cell = panel->Model->index(0, 3);
        EXPECT_EQ(panel->Model->Cell(0, TDXSpotsModel::kStateColumn), QLatin1String(r.code));
        EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), r.color) << r.code;
    }
}

TEST_F(SpotsPanelTest, DeleteLeavesTheBandMapCtrlDeleteBoth)
{
    spots->Add(SpotLine("JA1ABC", "14025.0"));
    spots->Add(SpotLine("VK2ABC", "14026.0"));
    Settle();
    SelectCall("JA1ABC");
    Key(Qt::Key_Delete);
    Settle();
    EXPECT_EQ(Calls(), QStringList{"VK2ABC"});
    EXPECT_EQ(spots->BandmapSpotList.Count(), 2) << "Delete alone keeps the band map's label";
    SelectCall("VK2ABC");
    Key(Qt::Key_Delete, Qt::ControlModifier);
    Settle();
    EXPECT_TRUE(Calls().isEmpty());
    ASSERT_EQ(spots->BandmapSpotList.Count(), 1);
    EXPECT_EQ(spots->BandmapSpotList.Item(0).Call(), "JA1ABC");
}

TEST_F(SpotsPanelTest, EnterAndTheMenuTuneTheRadio)
{
    Station station;
    spots->FTCATInterface = &station.engine;
    spots->Add(SpotLine("JA1ABC", "14025.0"));
    spots->Add(SpotLine("VK2ABC", "7010.0"));
    Settle();
    SelectCall("JA1ABC");
    Key(Qt::Key_Return);
    EXPECT_EQ(station.sent, QStringList{"FA14025000;"});
    station.sent.clear();
    SelectCall("VK2ABC");
    panel->MIVFOB->trigger();
    EXPECT_EQ(station.sent, QStringList{"FB07010000;"});

    // The options menu clears through the engine.
    ASSERT_EQ(panel->OptionsClearItems.last()->data().toInt(), int(TClearSpots::clearAll));
    panel->OptionsClearItems.last()->trigger();
    Settle();
    EXPECT_TRUE(Calls().isEmpty());
    panel->MI10->trigger();
    EXPECT_TRUE(spots->ShowSpots().Contains(TShowSpot::showCleanComments));
    EXPECT_TRUE(panel->MI10->isChecked());
}

// Spots arrive at 2 a second while the operator selects one spot and then
// double-clicks another: the rows under the resting pointer hold still, so
// the spot tuned is the one aimed at; what arrived shows once it leaves.
TEST_F(SpotsPanelTest, ADoubleClickTunesTheSpotAimedAtWhileSpotsArrive)
{
    Station station;
    spots->FTCATInterface = &station.engine;
    TSpot tuned;
    spots->OnSpotDblClick = [&](const TSpot& s) { tuned = s; };
    const char* calls[] = {"JA1ABC", "VK2ABC", "W1AW", "ZS6ABC", "LU1ABC", "F5ABC", "PY2ABC", "VE3ABC"};
    int khz = 14010;
    for (const char* call : calls)
        spots->Add(SpotLine(QLatin1String(call), QString::number(khz++) + ".0"));
    panel->resize(700, 400);
    panel->show();
    Settle();
    ASSERT_EQ(Calls().mid(0, 5), (QStringList{"VE3ABC", "PY2ABC", "F5ABC", "LU1ABC", "ZS6ABC"}));
    const auto rowAt = [&](int row) {
        const QRect cell = panel->DXSpotsGrid->visualRect(panel->Model->index(row, 1));
        return panel->DXSpotsGrid->viewport()->mapTo(panel.get(), cell.center());
    };
    const auto arrive = [&](const char* call) {
        spots->Add(SpotLine(QLatin1String(call), QString::number(khz++) + ".0"));
        Settle();
    };

    // First a spot is selected; one more arrives while the pointer is off
    // the list.
    mouse.Move(rowAt(1));
    mouse.Click(rowAt(1));
    ASSERT_EQ(panel->CurrentSpot(), panel->Model->Rows()[1].ID);
    const QPoint away = panel->CountLabel1->mapTo(panel.get(), panel->CountLabel1->rect().center());
    mouse.Move(away);
    arrive("OH2ABC");
    ASSERT_EQ(Calls().mid(0, 4), (QStringList{"OH2ABC", "VE3ABC", "PY2ABC", "F5ABC"}));

    // The operator aims at F5ABC (14015 kHz) and double-clicks it; two spots
    // arrive between the press and the double click.
    const QPoint aim = rowAt(3);
    mouse.Move(aim, 300);
    mouse.Press(aim, 200);
    mouse.Release(aim);
    arrive("UA3ABC");
    arrive("EA5ABC");
    mouse.Press(aim, 100);
    mouse.Release(aim);
    EXPECT_EQ(tuned.Call(), "F5ABC");
    EXPECT_EQ(station.sent, QStringList{"FA14015000;"});
    EXPECT_EQ(Calls().first(), "OH2ABC") << "rows held while the pointer rests on them";

    // Off the list, the new spots show, the tuned one still selected.
    mouse.Move(away, 100);
    EXPECT_EQ(Calls().mid(0, 4), (QStringList{"EA5ABC", "UA3ABC", "OH2ABC", "VE3ABC"}));
    EXPECT_EQ(panel->CurrentSpot(), tuned.ID);
    panel->hide();
}

// The rows hold still while the operator aims at them. A pointer left
// resting on them (the operator types elsewhere) lets new spots in once it
// rested longer than an aim takes; the next move holds them again.
TEST_F(SpotsPanelTest, ARestingPointerHoldsTheRowsNoLongerThanAnAim)
{
    ShowAndRestOn({"JA1ABC", "VK2ABC", "W1AW"}, 1, true);
    ASSERT_EQ(Calls(), (QStringList{"W1AW", "VK2ABC", "JA1ABC"}));
    ASSERT_EQ(CurrentCall(), "VK2ABC");

    spots->Add(SpotLine("ZS6ABC", "14026.0"));
    Settle();
    timers.Advance(1000);
    EXPECT_EQ(Calls(), (QStringList{"W1AW", "VK2ABC", "JA1ABC"})) << "held for a double click's time";
    timers.Advance(2000);
    EXPECT_EQ(Calls(), (QStringList{"ZS6ABC", "W1AW", "VK2ABC", "JA1ABC"})) << "in after a rest longer than an aim";
    EXPECT_EQ(CurrentCall(), "VK2ABC");
    EXPECT_EQ(panel->CountLabel1->text(), "4 Spots");

    spots->Add(SpotLine("LU1ABC", "14027.0"));
    Settle();
    EXPECT_EQ(Calls().first(), "LU1ABC") << "a pointer still resting holds nothing";

    mouse.Move(at + QPoint(2, 0));
    spots->Add(SpotLine("F5ABC", "14028.0"));
    Settle();
    EXPECT_EQ(Calls().first(), "LU1ABC") << "a move aims again";
    timers.Advance(3000);
    EXPECT_EQ(Calls().first(), "F5ABC");
    panel->hide();
}

// A pointer that goes on moving over the rows keeps them still, and once a
// spot has waited longer than an aim the list says that spots wait.
TEST_F(SpotsPanelTest, AHoldLongerThanAnAimSaysThatSpotsWait)
{
    ShowAndRestOn({"JA1ABC", "VK2ABC", "W1AW"}, 2, false);
    spots->Add(SpotLine("ZS6ABC", "14026.0"));
    Settle();
    EXPECT_EQ(panel->CountLabel1->text(), "3 Spots") << "an aim's hold goes unsaid";
    for (int i = 1; i <= 8; ++i) {
        timers.Advance(500);
        mouse.Move(at + QPoint(i % 2, 0), 500);
    }
    EXPECT_EQ(Calls(), (QStringList{"W1AW", "VK2ABC", "JA1ABC"}));
    EXPECT_EQ(panel->CountLabel1->text(), "Spots waiting");

    mouse.Move(OffTheRows());
    EXPECT_EQ(Calls(), (QStringList{"ZS6ABC", "W1AW", "VK2ABC", "JA1ABC"}));
    EXPECT_EQ(panel->CountLabel1->text(), "4 Spots");
    panel->hide();
}

// Delete under the resting pointer takes the spot out where the operator
// looks: the held rows stay and the row below moves up under the
// selection; the spots that waited come in when the pointer leaves.
TEST_F(SpotsPanelTest, DeleteUnderTheRestingPointerKeepsTheRowsWhereTheEyesAre)
{
    ShowAndRestOn({"JA1ABC", "VK2ABC", "W1AW", "F5ABC"}, 1, true);
    ASSERT_EQ(Calls(), (QStringList{"F5ABC", "W1AW", "VK2ABC", "JA1ABC"}));
    ASSERT_EQ(CurrentCall(), "W1AW");
    spots->Add(SpotLine("ZS6ABC", "14026.0"));
    Settle();
    Key(Qt::Key_Delete);
    Settle();
    EXPECT_EQ(Calls(), (QStringList{"F5ABC", "VK2ABC", "JA1ABC"}));
    EXPECT_EQ(CurrentCall(), "VK2ABC");
    EXPECT_EQ(panel->CountLabel1->text(), "3 Spots");

    mouse.Move(OffTheRows());
    EXPECT_EQ(Calls(), (QStringList{"ZS6ABC", "F5ABC", "VK2ABC", "JA1ABC"}));
    EXPECT_EQ(CurrentCall(), "VK2ABC");
    panel->hide();
}

// Spots arrive while the operator right-clicks a row and reads the grid
// menu for 2 s before choosing an item: the item acts on the spot
// right-clicked, which stays highlighted on its row under the open menu.
// The top row is the hard case, as a selection there follows the newest
// spot. W23ABC is spotted on 14023 kHz; one spot comes before each
// right-click and five while the menu is open.
TEST_F(SpotsPanelTest, TheGridMenuActsOnTheSpotRightClickedWhileSpotsArrive)
{
    Station station;
    spots->FTCATInterface = &station.engine;
    QStringList logged;
    spots->OnSpotDblClick = [&](const TSpot& s) { logged << s.Call(); };
    int khz = 14010;
    const auto arrive = [&] {
        spots->Add(SpotLine(QStringLiteral("W%1ABC").arg(khz - 14000), QStringLiteral("%1.0").arg(khz)));
        ++khz;
        Settle();
    };
    for (int i = 0; i < 8; ++i)
        arrive();
    panel->resize(700, 400);
    panel->show();
    QApplication::setActiveWindow(panel.get());
    Settle();
    const QPoint away = OffTheRows();
    QMenu* menu = panel->PopupMenuGrid;

    struct Case {
        int row;
        QAction* item;
        const char* aimed;
        const char* vfo;
        const char* hz;
    } cases[] = {
        {0, panel->MIVFOA, "W18ABC", "FA", "14018000"},
        {2, panel->MIVFOB, "W22ABC", "FB", "14022000"},
        {0, panel->MILog, "W30ABC", "FA", "14030000"},
        {1, panel->MIVFOA, "W35ABC", "FA", "14035000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aimed);
        mouse.Move(away, 500);
        arrive();
        const QPoint at = mouse.On(panel->DXSpotsGrid, panel->Model->index(c.row, 1));
        mouse.Move(at, 300);
        mouse.RightClick(at);
        ASSERT_TRUE(menu->isVisible());
        ASSERT_EQ(CurrentCall(), c.aimed);
        arrive();
        mouse.MoveOnto(menu, c.item);
        for (int i = 0; i < 4; ++i) {
            timers.Advance(500);
            arrive();
        }
        EXPECT_EQ(CurrentCall(), c.aimed) << "the highlight stays on the spot right-clicked";
        EXPECT_EQ(Calls().value(c.row), c.aimed) << "the rows hold under the open menu";
        mouse.Choose(menu, c.item);
        EXPECT_FALSE(menu->isVisible());
        EXPECT_EQ(station.radio.Value(c.vfo).toStdString(), c.hz);
    }
    EXPECT_EQ(logged, QStringList{"W30ABC"});
    mouse.Move(away, 500);
    Settle();
    EXPECT_EQ(Calls().first(), "W41ABC") << "what waited shows once the menu is closed";
    panel->hide();
}

// Enter tunes the spot highlighted when it went down, though a spot arrives
// before it comes up and the top row follows the newest spot.
TEST_F(SpotsPanelTest, EnterTunesTheSpotHighlightedWhenItWentDown)
{
    Station station;
    spots->FTCATInterface = &station.engine;
    spots->Add(SpotLine("JA1ABC", "14025.0"));
    spots->Add(SpotLine("VK2ABC", "7010.0"));
    panel->resize(700, 400);
    panel->show();
    QApplication::setActiveWindow(panel.get());
    panel->DXSpotsGrid->setFocus();
    Settle();
    ASSERT_TRUE(panel->DXSpotsGrid->hasFocus());
    SelectCall("VK2ABC");
    ASSERT_EQ(panel->DXSpotsGrid->currentIndex().row(), 0);

    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(panel->DXSpotsGrid, &press);
    spots->Add(SpotLine("W1AW", "21025.0"));
    Settle();
    ASSERT_EQ(CurrentCall(), "W1AW");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(panel->DXSpotsGrid, &release);
    EXPECT_EQ(station.radio.Value("FA").toStdString(), "07010000");

    // A release whose press went elsewhere (Enter in a dialog) tunes nothing.
    QCoreApplication::sendEvent(panel->DXSpotsGrid, &release);
    EXPECT_EQ(station.radio.Value("FA").toStdString(), "07010000");
    panel->hide();
}

// The operator works a spot below the top row and stays in the grid a while,
// the view going along with that spot as newer spots push it down; then
// clicks into the logging window and goes on there while spots arrive: the
// view goes back to the newest spots and stays there. With the focus in the
// grid it is the operator's spot that stays selected.
TEST_F(SpotsPanelTest, WithTheFocusElsewhereTheViewStaysAtTheNewestSpots)
{
    Station station;
    spots->FTCATInterface = &station.engine;
    QStringList tuned;
    spots->OnSpotDblClick = [&](const TSpot& s) { tuned << s.Call(); };
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    panel->setParent(&window);
    layout->addWidget(panel.get(), 1);
    auto* logging = new QLineEdit(&window);
    layout->addWidget(logging);
    int n = 10;
    const auto arrive = [&](int count) {
        for (int i = 0; i < count; ++i, ++n)
            spots->Add(SpotLine(QStringLiteral("W%1ABC").arg(n), QStringLiteral("%1.0").arg(14000 + n)));
        Settle();
    };
    arrive(30);
    window.resize(900, 400);
    window.show();
    QApplication::setActiveWindow(&window);
    Settle();
    mouse.window = &window;
    QTableView* grid = panel->DXSpotsGrid;
    const auto firstShown = [&] { return panel->Model->Cell(grid->indexAt(QPoint(1, 1)).row(), 1); };
    ASSERT_EQ(firstShown(), "W39ABC");

    const QPoint at = mouse.On(grid, panel->Model->index(3, 1));
    mouse.Move(at, 300);
    mouse.Click(at);
    mouse.Click(at);
    ASSERT_EQ(tuned, QStringList{"W36ABC"});
    ASSERT_TRUE(grid->hasFocus());
    const auto shown = [&](const QString& call) {
        for (int row = 0; row < panel->Model->rowCount(); ++row)
            if (panel->Model->Cell(row, 1) == call)
                return grid->viewport()->rect().intersects(grid->visualRect(panel->Model->index(row, 1)));
        return false;
    };
    // Ten seconds with the focus still in the grid: the view goes along
    // with the operator's spot.
    mouse.Move(logging->mapTo(&window, logging->rect().center()), 300);
    for (int second = 0; second < 10; ++second) {
        arrive(4);
        timers.Advance(1000);
    }
    ASSERT_EQ(CurrentCall(), "W36ABC");
    ASSERT_TRUE(shown("W36ABC"));
    ASSERT_FALSE(shown("W79ABC"));

    mouse.Click(logging->mapTo(&window, logging->rect().center()));
    ASSERT_TRUE(logging->hasFocus());
    for (int second = 0; second < 25; ++second) {
        arrive(4);
        timers.Advance(1000);
    }
    EXPECT_EQ(firstShown(), "W179ABC");
    EXPECT_EQ(grid->indexAt(QPoint(1, 1)).row(), 0);

    // Back in the grid, the operator's spot stays selected as spots come.
    mouse.Click(mouse.On(grid, panel->Model->index(5, 1)));
    ASSERT_TRUE(grid->hasFocus());
    ASSERT_EQ(CurrentCall(), "W174ABC");
    mouse.Move(logging->mapTo(&window, logging->rect().center()), 300);
    arrive(2);
    EXPECT_EQ(CurrentCall(), "W174ABC");
    EXPECT_EQ(grid->currentIndex().row(), 7);
    window.hide();
    panel->setParent(nullptr);
}

// The selection shows only while the operator works in the grid: with the
// focus elsewhere the selected row is drawn as the others, black.
TEST_F(SpotsPanelTest, TheSelectionShowsOnlyWithTheFocus)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    panel->setParent(&window);
    layout->addWidget(panel.get(), 1);
    auto* logging = new QLineEdit(&window);
    layout->addWidget(logging);
    spots->Add(SpotLine("JA1ABC", "14025.0"));
    spots->Add(SpotLine("VK2ABC", "14026.0"));
    window.resize(900, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    Settle();
    QTableView* grid = panel->DXSpotsGrid;
    grid->setFocus();
    SelectCall("JA1ABC");
    const auto background = [&](int row) {
        const QRect cell = grid->visualRect(panel->Model->index(row, 3));
        return grid->viewport()->grab().toImage().pixelColor(cell.right() - 2, cell.center().y());
    };
    struct Case {
        QWidget* focus;
        QColor selected;
    } cases[] = {{grid, QColor(38, 90, 113)}, {logging, QColor(0, 0, 0)}};
    for (const Case& c : cases) {
        c.focus->setFocus();
        Settle();
        ASSERT_TRUE(c.focus->hasFocus());
        EXPECT_EQ(background(1), c.selected);
        EXPECT_EQ(background(0), QColor(0, 0, 0));
    }
    window.hide();
    panel->setParent(nullptr);
}

/*
 * Drives a TLogbookPanel bound to a logbook and checks what reaches the grid, the filter row, the
 * count label, the row colours and the edit state. Most tests go through Show(), which writes log
 * lines to the fixture's file, opens the log, binds the panel and asks the log for its most recent
 * QSOs. Rows come newest first, so row 0 is the last QSO by date, and hidden column 0 carries each
 * row's index into the log, which an edit started from the grid relies on. Column widths are
 * measured over several event loop turns, so tests that need final widths wait for AutoSizeDone().
 */
#include "logforms/LogbookPanel.h"

#include "tests/logbook/LogbookFixture.h"
#include "tests/support/Pty.h"
#include "tests/support/TextFit.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QTableView>
#include <QTabWidget>
#include <QTableWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QAbstractItemDelegate>
#include <QStyle>
#include <QStyleOptionViewItem>

using logtest::Crlf;
using logtest::QSO;

namespace {

// Sends one key press per character straight to the widget, so keyboard focus plays no part. The
// key code is 0 and only the text is set, which means that code looking at the character sees it
// while code looking for a particular key does not.
void Type(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
    }
}

// The counterpart of Type() for keys that carry no text, such as Return or Escape. Both events are
// delivered synchronously to the same pointer, so the widget has to outlive its own handling of
// the press.
void Key(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// Builds a log line through TLogRecord's setters, so the text has the form the record itself
// writes. It is used where a test needs a submode, QSL flags or a comment; station, time and band
// are fixed, so rows differ only in what the test passes.
QString Line(const QString& call, const QString& date, const QString& mode, const QString& sub = {},
             const QString& qslSent = {}, const QString& qslRcvd = {}, const QString& comment = {})
{
    TLogRecord r;
    r.SetStationCallsign("XX1AA");
    r.SetCall(call);
    r.SetQSODateAsString(date);
    r.SetTimeOnAsString("1200");
    r.SetBandAsString("20M");
    r.SetModeAsString(mode);
    // Without a submode the setter is not called at all, and the record keeps whatever
    // SetModeAsString left there.
    if (!sub.isEmpty())
        r.SetSubMode(sub);
    r.SetQSLSent(qslSent);
    r.SetQSLRcvd(qslRcvd);
    r.SetComment(comment);
    return r.QSOLine();
}

// Joins the inherited log to a panel. The panel is a member of this derived class, so it is
// destroyed before the log it is bound to.
class LogbookPanelTest : public logtest::LogbookTest {
protected:
    // The order matters: the file must exist before Open() reads it, and the panel must be bound
    // before LogShowMostRecent() or it would not receive the rows. A failing ASSERT here leaves
    // only this helper, and the calling test goes on. It may be called repeatedly, since each call
    // rewrites the file and opens it again.
    void Show(const QStringList& lines)
    {
        Write(Crlf(lines));
        ASSERT_TRUE(log.Open());
        panel.resize(900, 400);
        panel.SetLogInterface(&log);
        log.LogShowMostRecent();
    }
    QString Cell(int row, int column) const { return panel.Model->Cells(row)[column]; }
    QString Count() const { return panel.CountLabel1->text(); }
    // Makes the row current before emitting the signal, as a real double click would. No mouse
    // event is involved, so the grid need not be visible.
    void DoubleClick(int row)
    {
        panel.LogGrid->setCurrentIndex(panel.Model->index(row, 3));
        emit panel.LogGrid->doubleClicked(panel.Model->index(row, 3));
    }

    TLogbookPanel panel;
};

} // namespace

// A limit that is reached changes the wording: 5 QSOs with a limit of 5 read "last 5 QSOs"
// although none is left out, while 3 with a limit of 1000 read "3 QSOs". A limit of 0 means no
// limit, so all 4 rows appear.
TEST_F(LogbookPanelTest, CountTextsFollowTheRowsAndTheLimit)
{
    struct Case {
        int qsos, max;
        const char* text;
    } cases[] = {{3, 1000, "3 QSOs"}, {1, 1000, "1 QSO"}, {5, 5, "last 5 QSOs"}, {5, 3, "last 3 QSOs"}, {4, 0, "4 QSOs"}};
    for (const Case& c : cases) {
        QStringList lines;
        for (int i = 0; i < c.qsos; ++i)
            lines << QSO(QStringLiteral("XX%1BB").arg(i + 2), QStringLiteral("2026-01-%1").arg(i + 10), "1200", "20M", "CW");
        // Set before Show(), because the limit has to be in place when LogShowMostRecent() runs
        // inside it.
        log.MaxQSOs = c.max;
        Show(lines);
        EXPECT_EQ(Count(), c.text) << c.qsos << '/' << c.max;
        // The row count is the smaller of both numbers, for example min(5, 3) = 3, except that a
        // limit of 0 gives the full count.
        EXPECT_EQ(panel.Model->rowCount(), c.max > 0 ? std::min(c.qsos, c.max) : c.qsos);
    }
}

// Does the steps of Show() by hand, because the signal counters must be connected after the panel
// is bound and before the rows arrive. Filling by reset rather than by insertion gives the view
// two changes in total instead of one for each row.
TEST_F(LogbookPanelTest, RowsArriveAsOneResetNewestFirstWithTheirIndex)
{
    Write(Crlf({QSO("XX2BB", "2026-01-10", "1200", "20M", "CW"), QSO("XX3CC", "2026-01-11", "1300", "40M", "SSB"),
                QSO("XX4DD", "2026-01-12", "1400", "15M", "CW")}));
    ASSERT_TRUE(log.Open());
    panel.SetLogInterface(&log);
    int resets = 0, inserts = 0;
    QObject::connect(panel.Model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(panel.Model, &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
    log.LogShowMostRecent();
    EXPECT_EQ(inserts, 0);
    EXPECT_EQ(resets, 2); // cleared, then filled
    ASSERT_EQ(panel.Model->rowCount(), 3);
    EXPECT_EQ(Cell(0, 3), "XX4DD");
    EXPECT_EQ(Cell(0, 1), "2026-01-12");
    EXPECT_EQ(Cell(0, 2), "14:00");
    EXPECT_EQ(Cell(0, 4), "15m");
    // Column 0 must lead back to the very line the row was built from, because editing finds the
    // QSO through this index.
    EXPECT_EQ(log.LogBook()[Cell(0, 0).toInt()], panel.Model->Rows()[0].Line);
    EXPECT_TRUE(panel.LogGrid->isColumnHidden(0));
}

TEST_F(LogbookPanelTest, FT4AndJS8ShowTheirSubmode)
{
    // The first record has mode MFSK and submode FT4, and column 5 shows the submode. FT8 is given
    // as a mode with no submode and shows as it is. The later date puts FT8 in row 0.
    Show({Line("XX2BB", "2026-01-10", "MFSK", "FT4"), Line("XX3CC", "2026-01-11", "FT8")});
    EXPECT_EQ(Cell(0, 5), "FT8");
    EXPECT_EQ(Cell(1, 5), "FT4");
}

// FilterKey() returns the character to enter, or a null QChar when the key is refused. Columns 1
// and 2 take digits and refuse even the "-" that dates are displayed with; column 4 keeps the
// lower case "m" of a band, and the other columns tested turn letters into upper case.
TEST(LogbookPanelKeys, FilterRowKeysByColumn)
{
    struct Case {
        int column;
        QChar key, out;
    } cases[] = {
        {1, u'a', QChar()}, {1, u'5', u'5'}, {1, u'-', QChar()}, {2, u'x', QChar()}, {2, u'0', u'0'},
        {4, u'm', u'm'},    {4, u'2', u'2'}, {5, u'c', u'C'},    {3, u'/', u'/'},    {6, u'z', u'Z'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TLogbookPanel::FilterKey(c.column, c.key), c.out) << c.column << ' ' << QString(c.key).toStdString();
}

TEST_F(LogbookPanelTest, TypingIntoTheFilterRowFiltersUpperCased)
{
    Show({QSO("XX2BB", "2026-01-10", "1200", "20M", "CW"), QSO("XX3CC", "2026-01-11", "1300", "40M", "SSB")});
    panel.show();
    QTableWidget* header = panel.LogGridHeader;
    header->setCurrentCell(1, 5);
    header->editItem(header->item(1, 5));
    QWidget* editor = header->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Each character is changed as it is typed, so the editor already shows "CW" before Return
    // commits it. The commit then has to reach the header item, the log's filter and the rows.
    Type(editor, "cw");
    EXPECT_EQ(static_cast<QLineEdit*>(editor)->text(), "CW");
    Key(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits on the next turn
    EXPECT_EQ(header->item(1, 5)->text(), "CW");
    EXPECT_EQ(log.LogFilter.Mode, "CW");
    ASSERT_EQ(panel.Model->rowCount(), 1);
    EXPECT_EQ(Cell(0, 3), "XX2BB");

    header->setCurrentCell(1, 1);
    header->editItem(header->item(1, 1));
    // The editor of column 5 may still be among the header's children, because Qt deletes item
    // editors later. The filterColumn property picks the editor that belongs to column 1.
    editor = nullptr;
    for (QLineEdit* e : header->findChildren<QLineEdit*>())
        if (e->property("filterColumn").toInt() == 1)
            editor = e;
    ASSERT_NE(editor, nullptr);
    // The two letters are refused and the digits kept, so "ab2026" leaves "2026".
    Type(editor, "ab2026");
    EXPECT_EQ(static_cast<QLineEdit*>(editor)->text(), "2026");
}

// Column 10 holds the locator filter in a contest. While the locator is switched off, that column
// is hidden with width 0 and its text must not narrow the list, since the user could not see why
// rows are gone. Column 11 still filters.
TEST_F(LogbookPanelTest, AContestGridWithoutLocatorSendsNoGridFilter)
{
    Show({QSO("XX2BB", "2026-01-10", "1200", "20M", "CW")});
    log.SetLoggingMode(TLoggingMode::lmContest);
    log.SetShowGridLocator(false);
    EXPECT_EQ(panel.LogGridHeader->item(0, 6)->text(), "RSTs");
    EXPECT_TRUE(panel.LogGrid->isColumnHidden(10));
    EXPECT_EQ(panel.Widths()[10], 0);
    panel.LogGridHeader->item(1, 10)->setText("JO");
    panel.LogGridHeader->item(1, 11)->setText("EU");
    EXPECT_TRUE(log.LogFilter.GridSquare.isEmpty());
    EXPECT_EQ(log.LogFilter.Continent, "EU");

    // Showing the locator again brings the column back, and text set from then on reaches the
    // filter.
    log.SetShowGridLocator(true);
    EXPECT_FALSE(panel.LogGrid->isColumnHidden(10));
    panel.LogGridHeader->item(1, 10)->setText("JN");
    EXPECT_EQ(log.LogFilter.GridSquare, "JN");
}

TEST_F(LogbookPanelTest, ColourRule)
{
    Show({Line("XX2BB", "2026-01-10", "CW", {}, "Y", ""),  // card sent only
          Line("XX3CC", "2026-01-11", "CW", {}, "Y", "Y"), // card both ways
          Line("XX4DD", "2026-01-12", "CW")});
    // Newest first: XX4DD, XX3CC, XX2BB.
    EXPECT_EQ(panel.RowTextColor(2), TLogbookPanel::kSilver);
    // A card in both directions makes the row green; a card only sent, or none at all, leaves it
    // silver.
    EXPECT_EQ(panel.RowTextColor(1), TLogbookPanel::kGreen);
    EXPECT_EQ(panel.RowTextColor(0), TLogbookPanel::kSilver);
    // The colour is worked out when asked for: setting the callsign turns the matching silver row
    // green with no refresh in between.
    log.LogPanelCallsign = "XX4DD";
    EXPECT_EQ(panel.RowTextColor(0), TLogbookPanel::kGreen);
    log.LogPanelCallsign.clear();

    DoubleClick(2);
    EXPECT_TRUE(log.EditMode());
    EXPECT_EQ(log.LogRecord.Call(), "XX2BB");
    // The row being edited is light yellow instead of its usual silver. The view gets the same
    // colour through the model's ForegroundRole, and the green row beside it stays as it was.
    EXPECT_EQ(panel.RowTextColor(2), TLogbookPanel::kLightYellow);
    EXPECT_EQ(panel.Model->data(panel.Model->index(2, 3), Qt::ForegroundRole).value<QColor>(),
              TLogbookPanel::kLightYellow);
    EXPECT_EQ(panel.RowTextColor(1), TLogbookPanel::kGreen);
}

TEST_F(LogbookPanelTest, LongInfoIsShortenedToItsColumn)
{
    const QString longText = QString("a very long remark about this contact ").repeated(6);
    Show({Line("XX2BB", "2026-01-10", "CW", {}, {}, {}, longText)});
    panel.resize(500, 300);
    // Called directly so that the widths for the new size are there for the next line, with no
    // event loop turn.
    panel.AutoSize();
    const int width = panel.LogGrid->columnWidth(6);
    // Narrowed so that the columns up to 13 fit the grid.
    EXPECT_LT(width, QFontMetrics(panel.LogGrid->font()).horizontalAdvance(Cell(0, 6)));
    const QFontMetrics fm(panel.LogGrid->font());
    // The "..." counts towards the limit: the shortened text including its dots must fit into
    // width - 5. Text that already fits, like "short" in 200 pixels, comes back unchanged.
    const QString shown = TLogbookPanel::ShortenToFit(Cell(0, 6), fm, width - 5);
    EXPECT_TRUE(shown.endsWith("...")) << shown.toStdString();
    EXPECT_LE(fm.horizontalAdvance(shown), width - 5);
    EXPECT_EQ(TLogbookPanel::ShortenToFit("short", fm, 200), "short");
}

// The Log Book page is shown after its QSOs arrived, as on the main
// window's tabs: every caption and cell reads whole, and when the grid is
// too narrow column 6 gives way no further than its own caption.
TEST_F(LogbookPanelTest, CaptionsReadWholeOnAPageShownLate)
{
    Write(Crlf({Line("XX2BB", "2026-01-10", "CW", {}, "Y", "N", "Home QTH"),
                Line("XX3CC/P", "2026-01-11", "SSB", {}, {}, {}, "via bureau")}));
    ASSERT_TRUE(log.Open());
    // At 1000 pixels no text may be unreadable. At 420 the only excuse accepted is a cell cut off
    // by the view's edge, and never one in column 6.
    for (const int width : {1000, 420}) {
        QTabWidget tabs;
        tabs.resize(width, 400);
        // This first page is the current one, so the panel is bound and filled while hidden and
        // becomes visible only with setCurrentWidget().
        tabs.addTab(new QWidget, "Transceiver");
        auto* grid = new TLogbookPanel;
        tabs.addTab(grid, "Log Book");
        tabs.show();
        grid->SetLogInterface(&log);
        log.LogShowMostRecent();
        QCoreApplication::processEvents();
        tabs.setCurrentWidget(grid);
        QCoreApplication::processEvents();
        ASSERT_EQ(grid->LogGridHeader->item(0, 6)->text(), "QTH, QSL...");
        const QFontMetrics fm(grid->LogGridHeader->font());
        EXPECT_GT(grid->LogGridHeader->columnWidth(6), fm.horizontalAdvance("QTH, QSL...")) << width;
        const auto found = testsupport::UnreadableTexts(*grid);
        for (const auto& f : found)
            EXPECT_TRUE(width < 1000 && f.why == "cut off by the view's edge" && !f.where.endsWith(",6"))
                << width << " " << testsupport::Describe({f}).toStdString();
        // The tab widget owns the panel and deletes it at the end of this turn of the loop, while
        // the log lives on, so the panel is unbound first.
        grid->SetLogInterface(nullptr);
    }
}

// A list of hundreds of QSOs shows at once, sized for the rows on screen;
// the columns fit the oldest row's text once the later turns have run.
TEST_F(LogbookPanelTest, ColumnsFitEveryRowOnceTheLaterTurnsHaveRun)
{
    const QString longCall = "XX2ABCDEFGHIJKLMN/MM";
    // The only long callsign has the oldest date, which puts it in the last row, 399, far below
    // the rows on screen.
    QStringList lines{QSO(longCall, "2025-01-01", "0900", "80M", "CW")};
    for (int i = 0; i < 399; ++i)
        lines << QSO(QString("XX3A%1").arg(i, 3, 10, QChar('0')), "2026-01-10", "1200", "20M", "CW");
    Show(lines);
    ASSERT_EQ(panel.Model->rowCount(), 400);
    const int longWidth = QFontMetrics(panel.LogGrid->font()).horizontalAdvance(longCall);
    ASSERT_GT(longWidth, 72) << "wider than the call column's table width";
    // No event loop turn has run since the fill, so measuring is unfinished and column 3 is still
    // too narrow for the long callsign. Once done, its width is the text plus 4 pixels.
    EXPECT_FALSE(panel.AutoSizeDone());
    EXPECT_LT(panel.Widths()[3], longWidth + 4);

    ASSERT_TRUE(testsupport::WaitUntil([&] { return panel.AutoSizeDone(); }));
    EXPECT_EQ(panel.Widths()[3], longWidth + 4);
    EXPECT_EQ(panel.LogGrid->columnWidth(3), longWidth + 4);
    EXPECT_EQ(Cell(399, 3), longCall);
    EXPECT_EQ(Cell(399, 4), "80m");

    // A resize fits the measured texts again without measuring anew.
    panel.resize(950, 400);
    // Checked right after the resize with no wait, so a resize that restarted the measuring would
    // fail here.
    EXPECT_TRUE(panel.AutoSizeDone());
    EXPECT_EQ(panel.Widths()[3], longWidth + 4);
}

// The grid lists rows, not cells, and its header does not scroll: keys
// that go to the last column (End, Ctrl+End) must not scroll the QSOs out
// of view to the right of their captions.
TEST_F(LogbookPanelTest, EndKeysKeepTheColumnsUnderTheirCaptions)
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QSO(QString("XX3A%1").arg(i, 3, 10, QChar('0')), "2026-01-10", "1200", "20M", "CW");
    Show(lines);
    panel.show();
    panel.LogGrid->setFocus();
    panel.LogGrid->setCurrentIndex(panel.Model->index(2, 3));
    for (const auto& [key, mods] : {std::pair{Qt::Key_End, Qt::ControlModifier}, std::pair{Qt::Key_End, Qt::NoModifier},
                                   std::pair{Qt::Key_Right, Qt::NoModifier}}) {
        // Repeated so that Right has the chance to walk across many columns; a single press from
        // column 3 would not come near the right edge.
        for (int i = 0; i < 20; ++i) {
            QKeyEvent press(QEvent::KeyPress, key, mods);
            QCoreApplication::sendEvent(panel.LogGrid, &press);
        }
        QCoreApplication::processEvents();
        // Equal viewport positions mean the grid has not scrolled sideways against its header.
        // Column 1 is checked as well as column 3, so a shift at the left end shows too.
        EXPECT_EQ(panel.LogGrid->columnViewportPosition(3), panel.LogGridHeader->columnViewportPosition(3)) << key;
        EXPECT_EQ(panel.LogGrid->columnViewportPosition(1), panel.LogGridHeader->columnViewportPosition(1)) << key;
    }
    EXPECT_EQ(panel.LogGrid->currentIndex().row(), 199) << "Ctrl+End still goes to the oldest QSO";
}

// A "QTH, QSL..." column sized for its widest text shows that text whole:
// "..." only where the grid is too narrow for the column.
TEST_F(LogbookPanelTest, TheWidestInfoTextInAWideGridIsNotShortened)
{
    Show({Line("XX2BB", "2026-01-10", "CW", {}, {}, {}, "comment 99950 Name QTH"),
          Line("XX3CC", "2026-01-11", "CW", {}, {}, {}, "short")});
    panel.resize(1400, 400);
    panel.show();
    // Column 6 gets its final width only when all rows are measured, so the comparison has to wait
    // for that.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return panel.AutoSizeDone(); }));
    const QModelIndex widest = panel.Model->index(1, 6);
    ASSERT_EQ(widest.data().toString(), "comment 99950 Name QTH");
    // The delegate is asked outside of painting, so the style option is filled by hand with the
    // grid's font and the cell's real rectangle, the space the text has to fit.
    QStyleOptionViewItem opt;
    opt.initFrom(panel.LogGrid);
    opt.font = panel.LogGrid->font();
    opt.fontMetrics = QFontMetrics(opt.font);
    opt.rect = panel.LogGrid->visualRect(widest);
    // What the delegate lays out: the text it will draw and the cell's two
    // text margins.
    const QSize shown = panel.LogGrid->itemDelegateForIndex(widest)->sizeHint(opt, widest);
    // Qt's item views keep the focus frame margin plus one pixel free on each side of the text,
    // hence twice the sum. A shortened text would make the size hint narrower than the whole text
    // plus these margins.
    const int margins = 2 * (panel.LogGrid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, panel.LogGrid) + 1);
    const int whole = opt.fontMetrics.horizontalAdvance("comment 99950 Name QTH");
    EXPECT_GE(shown.width(), whole + margins) << "the widest text was shortened in a column sized for it";
}

// The log holds no rows and the index is invalid; neither the signal nor a direct EditCurrentQSO()
// may switch to edit mode.
TEST_F(LogbookPanelTest, DoubleClickOnAnEmptyGridDoesNothing)
{
    panel.SetLogInterface(&log);
    emit panel.LogGrid->doubleClicked(QModelIndex());
    panel.EditCurrentQSO();
    EXPECT_FALSE(log.EditMode());
}

TEST_F(LogbookPanelTest, AStaleIndexIsRefusedAndTheGridRefills)
{
    Show({QSO("XX2BB", "2026-01-10", "1200", "20M", "CW"), QSO("XX3CC", "2026-01-11", "1300", "40M", "SSB")});
    // The logbook reopens with an older QSO in front while the grid is not bound.
    panel.SetLogInterface(nullptr);
    // XX9ZZ in front moves both known QSOs up by one index, while the grid still shows the two old
    // rows. Binding the panel again does not reload them by itself.
    Write(Crlf({QSO("XX9ZZ", "2025-01-01", "0900", "80M", "CW"), QSO("XX2BB", "2026-01-10", "1200", "20M", "CW"),
                QSO("XX3CC", "2026-01-11", "1300", "40M", "SSB")}));
    ASSERT_TRUE(log.Open());
    panel.SetLogInterface(&log);
    events.clear();
    DoubleClick(0); // shows XX3CC at its old index, now XX2BB's
    // Going by the index alone would open XX2BB for a click on XX3CC, and a save would then change
    // the wrong QSO. The click is refused with a message and the grid refills, so the second
    // double click finds the right line.
    EXPECT_FALSE(log.EditMode());
    ASSERT_FALSE(events.isEmpty());
    EXPECT_TRUE(events.last().contains("changed")) << events.last().toStdString();
    ASSERT_EQ(panel.Model->rowCount(), 3);
    DoubleClick(0);
    EXPECT_TRUE(log.EditMode());
    EXPECT_EQ(log.LogRecord.Call(), "XX3CC");
}

TEST_F(LogbookPanelTest, TheEntityComboFiltersByTheNumberInParentheses)
{
    TLogRecord a, b;
    // Both records agree in everything but callsign and entity number, so only the entity filter
    // can tell them apart.
    for (TLogRecord* r : {&a, &b}) {
        r->SetStationCallsign("XX1AA");
        r->SetQSODateAsString("2026-01-10");
        r->SetTimeOnAsString("1200");
        r->SetBandAsString("20M");
        r->SetModeAsString("CW");
    }
    a.SetCall("XX2BB");
    a.SetDXCC("230");
    b.SetCall("XX3CC");
    b.SetDXCC("291");
    Show({a.QSOLine(), b.QSOLine()});
    // The empty first entry stands for no filter. The list must be set before panel.Open(), after
    // which the combo box holds its three entries.
    log.DXCCList = {QString(), "DL Germany (230)", "K United States (291)"};
    panel.Open();
    ASSERT_EQ(panel.DXCCComboBox->count(), 3);
    panel.DXCCComboBox->setCurrentIndex(1);
    // Called by hand after the index is set, in place of a user's choice. "DL Germany (230)" gives
    // the filter "230", and going back to the empty entry brings both rows back.
    panel.DXCCComboBoxChange();
    EXPECT_EQ(log.LogFilter.DXCC, "230");
    ASSERT_EQ(panel.Model->rowCount(), 1);
    EXPECT_EQ(Cell(0, 3), "XX2BB");
    panel.DXCCComboBox->setCurrentIndex(0);
    panel.DXCCComboBoxChange();
    EXPECT_EQ(panel.Model->rowCount(), 2);
}

TEST_F(LogbookPanelTest, EnterOnARowEditsItsQSO)
{
    Show({QSO("XX2BB", "2026-01-10", "1200", "20M", "CW"), QSO("XX3CC", "2026-01-11", "1300", "40M", "SSB")});
    panel.LogGrid->setCurrentIndex(panel.Model->index(1, 3));
    // Escape goes first to show that not just any key starts an edit.
    Key(panel.LogGrid, Qt::Key_Escape);
    EXPECT_FALSE(log.EditMode());
    Key(panel.LogGrid, Qt::Key_Return);
    EXPECT_TRUE(log.EditMode());
    EXPECT_EQ(log.LogRecord.Call(), "XX2BB");
    EXPECT_EQ(panel.EditedRow(), 1);
}

// A QSO logged twice is two rows, and a double click on either edits that
// line: its save changes one of the two.
TEST_F(LogbookPanelTest, AlikeLinesAreTwoRowsEachEditingItsOwnLine)
{
    const QString twice = QSO("XX2BB", "2026-01-10", "1200", "20M", "CW");
    const QString once = QSO("XX3CC", "2026-01-11", "1300", "40M", "SSB");
    // The newest QSO, XX3CC, takes row 0, so the twins are rows 1 and 2. Each pass starts with a
    // freshly written file, because the save at the end of the first one changes it.
    for (const int row : {1, 2}) {
        Show({TLogRecord::FileHeader(), twice, once, twice});
        ASSERT_EQ(panel.Model->rowCount(), 3);
        EXPECT_EQ(Count(), "3 QSOs");
        EXPECT_EQ(Cell(1, 3), "XX2BB");
        EXPECT_EQ(Cell(2, 3), "XX2BB");
        // The twins look the same in the grid, so their differing index is what tells them apart.
        EXPECT_NE(Cell(1, 0), Cell(2, 0));
        DoubleClick(row);
        ASSERT_TRUE(log.EditMode());
        EXPECT_EQ(log.LogBookIndex(), Cell(row, 0).toInt());
        log.LogRecord.SetComment("second call");
        ASSERT_TRUE(log.SaveQSO());
        const QString commented = "XX1AA;20260110;120000;XX2BB;20m;CW;;;;;;;;;;second call;;;;;;;;;;N;;N;;N;N;;;;N;N";
        // The file reads the same whichever twin was edited: one untouched line, then the
        // commented one, then the later QSO. One line was replaced, and none added or lost.
        EXPECT_EQ(Read(), Crlf({TLogRecord::FileHeader(), twice, commented, once})) << row;
    }
}

// A flag the logbook keeps as another program wrote it ("Q": queued for
// LoTW) shows as written.
TEST_F(LogbookPanelTest, FlagsShowAsTheLineHasThem)
{
    // The line is given as raw text instead of through Line(), so no setter can alter the flags
    // before the log reads them. "Q" must appear in columns 11 and 13 unchanged, beside the plain
    // "N" in 12 and 14.
    Show({TLogRecord::FileHeader(),
          "XX1AA;20240102;093000;VK2ABC;20m;SSB;;14.200;;;;59;;59;;;;Bruce;Sydney;QF56od;150;OC;30;NSW;;Q;;N;;Q;N;;;;N;N"});
    ASSERT_EQ(panel.Model->rowCount(), 1);
    EXPECT_EQ(Cell(0, 10), "NSW");
    EXPECT_EQ(Cell(0, 11), "Q");
    EXPECT_EQ(Cell(0, 12), "N");
    EXPECT_EQ(Cell(0, 13), "Q");
    EXPECT_EQ(Cell(0, 14), "N");
}

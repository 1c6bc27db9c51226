/*
 * Shows the engine's QSOs in a table under a header table that carries the captions and the filter
 * row. Rows handed over by the engine collect in FPending until AutoSize moves them into the
 * model, which makes a row's texts from its log line when something first asks for them. Column
 * widths come from the mode's table and the measured texts, and ApplyWidths sets them on both
 * tables alike. Edits in the filter row and the entity box go the other way, into the engine's
 * LogFilter, followed by FilterQSOs. Mode and locator switch decide what a column number means, so
 * HeaderInit has to run when either changes.
 */
#include "logforms/LogbookPanel.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int N = TLogGridModel::kColumns;
// Rows measured in one turn of the event loop after the rows on screen:
// well under a millisecond's work.
constexpr size_t kRowsPerTurn = 48;

// Width is a minimum in pixels, not the final size: FitWidths widens it to the measured text. A
// width of 0 hides the column, as for column 0 and, in contest mode, column 14.
struct TColumn {
    const char* Caption;
    int Width;
};
// Column 0 holds the QSO's index, column 15 fills the rest.
constexpr TColumn kRegular[N] = {{"", 0},   {"Date", 60}, {"UTC", 32}, {"Call", 72},         {"Band", 32},
                                 {"Mode", 34}, {"QTH, QSL...", 100}, {"Grid", 46}, {"CO", 20}, {"CQ", 20},
                                 {"US", 20}, {"Qs", 17},   {"Qr", 17},  {"Ls", 17},           {"Lr", 17},
                                 {"", 2000}};
constexpr TColumn kContest[N] = {{"", 0},    {"Date", 60}, {"UTC", 32}, {"Call", 72}, {"Band", 32}, {"Mode", 34},
                                 {"RSTs", 28}, {"STX", 28}, {"RSTr", 28}, {"SRX", 28}, {"Grid", 46}, {"CO", 20},
                                 {"CQ", 20},   {"US", 20},  {"", 0},      {"", 2000}};

// The locator sits in a different column in each mode, and TableWidth and FitWidths both ask here
// for the column to drop when locators are switched off.
int GridColumn(TLoggingMode mode) { return mode == TLoggingMode::lmRegular ? 7 : 10; }

QFont GridFont()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    return f;
}

// Colours from the model; the QTH column shortened to its width.
class TLogGridDelegate : public QStyledItemDelegate {
public:
    TLogGridDelegate(TLogbookPanel* panel) : QStyledItemDelegate(panel), FPanel(panel) {}

protected:
    // The base call has to come first, because it fills the palette and text that are then
    // overridden. Normal and highlighted text get the same colour, so a selected row keeps its
    // meaning and differs in background alone. Without focus that background is black like the
    // grid, which makes the selection invisible. Qt's own eliding is off since column 6 is
    // shortened here.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor text = index.data(Qt::ForegroundRole).value<QColor>();
        option->palette.setColor(QPalette::Text, text);
        option->palette.setColor(QPalette::HighlightedText, text);
        const bool focused = FPanel->LogGrid->hasFocus();
        option->palette.setColor(QPalette::Highlight, focused ? TLogbookPanel::kSelected : QColor(Qt::black));
        option->textElideMode = Qt::ElideNone;
        // The same 4 px the sizing adds: with 5 the widest text, in a column
        // sized for it, lost its end to "...".
        if (index.column() == 6 && FPanel->LogInterface() &&
            FPanel->LogInterface()->LoggingMode() == TLoggingMode::lmRegular)
            option->text = TLogbookPanel::ShortenToFit(option->text, option->fontMetrics,
                                                       FPanel->LogGrid->columnWidth(6) - 4);
    }

private:
    TLogbookPanel* FPanel;
};

// Filter-row editors pass each key through FilterKey.
class THeaderDelegate : public QStyledItemDelegate {
public:
    THeaderDelegate(TLogbookPanel* panel) : QStyledItemDelegate(panel), FPanel(panel) {}
    // Returning no editor for row 0 keeps the captions fixed. The filterColumn property is how the
    // panel's eventFilter recognises such an editor and learns which column's key rule applies.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        if (index.row() != 1)
            return nullptr;
        auto* edit = new QLineEdit(parent);
        edit->setProperty("filterColumn", index.column());
        edit->installEventFilter(FPanel);
        edit->setFrame(false);
        return edit;
    }

private:
    TLogbookPanel* FPanel;
};

} // namespace

// --- TLogGridModel ---------------------------------------------------------

int TLogGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(FRows.size()); }

int TLogGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

// Asking for the text or, through RowColor, the colour of a row may build its cells, so painting
// fills the cache for what is on screen. An invalid index or a row past the end gives an empty
// variant.
QVariant TLogGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(FRows.size()))
        return {};
    if (role == Qt::DisplayRole)
        return Cells(index.row())[index.column()];
    if (role == Qt::ForegroundRole)
        return RowColor ? RowColor(index.row()) : TLogbookPanel::kSilver;
    if (role == Qt::BackgroundRole)
        return QColor(Qt::black);
    return {};
}

// FCells runs parallel to FRows, one pointer for each row, and both must change between
// beginResetModel and endResetModel so that no view sees them at different lengths. The new
// pointers start null, meaning the texts are not made yet.
void TLogGridModel::SetRows(std::vector<TRow> Rows)
{
    beginResetModel();
    FRows = std::move(Rows);
    // Thousands of rows' texts are freed on a later turn, not in the key
    // that starts a new list.
    auto old = std::make_shared<std::vector<std::unique_ptr<TCells>>>(std::move(FCells));
    // The queued function does nothing itself. Its capture owns the old cells, and they are freed
    // when the call is destroyed after it has run.
    if (!old->empty())
        QMetaObject::invokeMethod(this, [old] {}, Qt::QueuedConnection);
    FCells.clear();
    FCells.resize(FRows.size());
    endResetModel();
}

// Row is not checked here, so callers must pass one inside Rows(). The cache is mutable because
// the const data() fills it. The returned reference holds until SetRows or ForgetCells drops the
// cells.
const TLogGridModel::TCells& TLogGridModel::Cells(int Row) const
{
    std::unique_ptr<TCells>& cells = FCells[size_t(Row)];
    if (!cells) {
        cells = std::make_unique<TCells>();
        if (MakeCells)
            MakeCells(FRows[size_t(Row)], *cells);
    }
    return *cells;
}

void TLogGridModel::ForgetCells()
{
    for (auto& cells : FCells)
        cells.reset();
    Refresh();
}

// With no rows the last index would be built from row -1, so an empty model emits nothing.
void TLogGridModel::Refresh()
{
    if (!FRows.empty())
        emit dataChanged(index(0, 0), index(int(FRows.size()) - 1, kColumns - 1));
}

// --- TLogbookPanel ---------------------------------------------------------

TLogbookPanel::TLogbookPanel(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("LogbookPanel"));
    resize(500, 455);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kPanelColor);
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    LogGridHeader = new QTableWidget(2, N, this);
    LogGridHeader->setObjectName(QStringLiteral("LogGridHeader"));
    LogGridHeader->setFont(GridFont());
    LogGridHeader->horizontalHeader()->hide();
    LogGridHeader->verticalHeader()->hide();
    LogGridHeader->verticalHeader()->setDefaultSectionSize(15);
    LogGridHeader->setFixedHeight(33);
    LogGridHeader->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LogGridHeader->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LogGridHeader->setItemDelegate(new THeaderDelegate(this));
    LogGridHeader->setEditTriggers(QAbstractItemView::AllEditTriggers);
    LogGridHeader->setStyleSheet(QStringLiteral("QTableWidget { background: black; gridline-color: #414141; }"));
    // Both rows get an item in each column here, and later code calls item(r, c) without a null
    // check. The captions are enabled but neither selectable nor editable. Since the items are set
    // before itemChanged is connected, building them starts no search.
    for (int c = 0; c < N; ++c) {
        auto* caption = new QTableWidgetItem;
        caption->setFlags(Qt::ItemIsEnabled);
        caption->setBackground(kPanelColor);
        caption->setForeground(QColor(Qt::white));
        LogGridHeader->setItem(0, c, caption);
        auto* filter = new QTableWidgetItem;
        filter->setBackground(QColor(Qt::black));
        filter->setForeground(kSilver);
        LogGridHeader->setItem(1, c, filter);
    }
    // A change in the filter row makes the measured widths stale, whoever made it, because these
    // texts count towards the column width. FFilling holds back the search alone, while the panel
    // itself writes the cells.
    connect(LogGridHeader, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->row() != 1)
            return;
        FTextsMeasured = false;
        if (!FFilling)
            FilterRowChanged(false);
    });
    layout->addWidget(LogGridHeader);

    Model = new TLogGridModel;
    Model->setParent(this);
    Model->RowColor = [this](int row) { return RowTextColor(row); };
    Model->MakeCells = [this](const TLogGridModel::TRow& row, TLogGridModel::TCells& cells) { MakeCells(row, cells); };
    FSizeTimer = new QTimer(this);
    FSizeTimer->setSingleShot(true);
    // With an interval of 0 the timer fires once the waiting events have been handled. SizeRows
    // starts it again as long as rows are left, so input gets its turn between two batches.
    FSizeTimer->setInterval(0);
    connect(FSizeTimer, &QTimer::timeout, this, [this] { SizeRows(kRowsPerTurn); });
    LogGrid = new QTableView(this);
    LogGrid->setObjectName(QStringLiteral("LogGrid"));
    LogGrid->setModel(Model);
    LogGrid->setFont(GridFont());
    LogGrid->horizontalHeader()->hide();
    LogGrid->verticalHeader()->hide();
    // All rows have one fixed height, and AutoSize relies on this when it works out how many rows
    // the screen shows.
    LogGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    LogGrid->verticalHeader()->setDefaultSectionSize(14);
    LogGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    LogGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    LogGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LogGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The captions above never scroll, so neither do the QSOs: End would
    // otherwise bring the wide last column into view and the rest out of it.
    connect(LogGrid->horizontalScrollBar(), &QScrollBar::valueChanged, LogGrid, [this](int Value) {
        // Setting 0 emits valueChanged once more, this time with 0, and the handler ends there
        // instead of looping.
        if (Value != 0)
            LogGrid->horizontalScrollBar()->setValue(0);
    });
    LogGrid->setWordWrap(false);
    LogGrid->setShowGrid(false);
    LogGrid->setItemDelegate(new TLogGridDelegate(this));
    LogGrid->setStyleSheet(QStringLiteral("QTableView { background: black; }"));
    LogGrid->installEventFilter(this);
    // The columns follow the grid's own width: a page shown late resizes the
    // panel before the grid inside it.
    LogGrid->viewport()->installEventFilter(this);
    connect(LogGrid, &QTableView::doubleClicked, this, [this] { EditCurrentQSO(); });
    layout->addWidget(LogGrid, 1);

    Panel1 = new QWidget(this);
    Panel1->setFixedHeight(22);
    Panel1->setFont(GridFont());
    DXCCLabel = new QLabel(QStringLiteral("DXCC Entity"), Panel1);
    DXCCLabel->setStyleSheet(QStringLiteral("color: rgb(192,192,192);"));
    DXCCLabel->setGeometry(4, 4, DXCCLabel->sizeHint().width(), 16);
    const int comboLeft = DXCCLabel->geometry().right() + 5;
    DXCCComboBox = new QComboBox(Panel1);
    DXCCComboBox->setObjectName(QStringLiteral("DXCCComboBox"));
    DXCCComboBox->setToolTip(QStringLiteral("Filter by DXCC Entities"));
    DXCCComboBox->setGeometry(comboLeft, 0, 200, 21);
    CountLabel1 = new QLabel(Panel1);
    CountLabel1->setObjectName(QStringLiteral("CountLabel1"));
    CountLabel1->setStyleSheet(QStringLiteral("color: rgb(192,192,192);"));
    CountLabel1->setGeometry(comboLeft + 200 + 10, 4, 200, 16);
    connect(DXCCComboBox, &QComboBox::activated, this, [this] { DXCCComboBoxChange(); });
    layout->addWidget(Panel1);

    // This has to come last, as it uses both tables, the model and the timer. With no engine bound
    // yet, Mode and ShowGrid fall back to regular logging with the locator shown.
    HeaderInit();
}

// The engine may outlive the panel or go first at shutdown: its handlers
// check that the panel is still there, and the panel never touches it here.
TLogbookPanel::~TLogbookPanel() = default;

TLoggingMode TLogbookPanel::Mode() const { return FLogInterface ? FLogInterface->LoggingMode() : TLoggingMode::lmRegular; }

bool TLogbookPanel::ShowGrid() const { return !FLogInterface || FLogInterface->ShowGridLocator(); }

QString TLogbookPanel::Caption(TLoggingMode Mode, int Column)
{
    if (Column < 0 || Column >= N)
        return {};
    return QString::fromLatin1((Mode == TLoggingMode::lmRegular ? kRegular : kContest)[Column].Caption);
}

int TLogbookPanel::TableWidth(TLoggingMode Mode, int Column, bool ShowGridLocator)
{
    if (Column < 0 || Column >= N)
        return 0;
    if (Column == GridColumn(Mode) && !ShowGridLocator)
        return 0;
    return (Mode == TLoggingMode::lmRegular ? kRegular : kContest)[Column].Width;
}

// Columns 1 and 2 take the digits 0 to 9 and refuse the rest. The check against 128 is needed
// because isDigit also accepts digits of other scripts. Column 4 keeps the key as typed, and
// elsewhere a to z become capitals: 'k' in column 3 gives 'K', while '/' stays as it is.
QChar TLogbookPanel::FilterKey(int Column, QChar Key)
{
    if (Column == 1 || Column == 2)
        return Key.isDigit() && Key.unicode() < 128 ? Key : QChar();
    if (Column == 4)
        return Key;
    return Key >= u'a' && Key <= u'z' ? Key.toUpper() : Key;
}

// If letters are 6 px each and the dots 6 px together, "ABCDEFGH" (48 px) in a width of 40 loses
// letters until 34 px or less remain, giving "ABCDE...". When not even the dots fit, the loop ends
// on the empty text and the dots are returned anyway.
QString TLogbookPanel::ShortenToFit(const QString& Text, const QFontMetrics& Metrics, int Width)
{
    if (Metrics.horizontalAdvance(Text) <= Width)
        return Text;
    const QString dots = QStringLiteral("...");
    QString t = Text;
    while (!t.isEmpty() && Metrics.horizontalAdvance(t + dots) > Width)
        t.chop(1);
    return t + dots;
}

// The old engine's handlers are cleared before the new one is bound, so it can no longer drive
// this panel; it must therefore still exist at that moment. Passing null stops after the unbinding
// and leaves the grid as it stands.
void TLogbookPanel::SetLogInterface(TLogInterface* Value)
{
    if (Value == FLogInterface)
        return;
    if (FLogInterface) {
        FLogInterface->OnLogbookAdd = nullptr;
        FLogInterface->OnLogbookAutoSize = nullptr;
        FLogInterface->OnLogbookClear = nullptr;
        FLogInterface->OnLogbookHeaderClear = nullptr;
        FLogInterface->OnLogbookInit = nullptr;
    }
    FLogInterface = Value;
    if (!Value)
        return;
    // Each handler holds a weak reference to FAlive, which dies with the panel. An engine that
    // lives longer then finds it expired and does not touch the dead panel.
    const std::weak_ptr<int> alive = FAlive;
    Value->OnLogbookAdd = [this, alive](int Index, int ARow) {
        if (!alive.expired())
            LogbookAdd(Index, ARow);
    };
    Value->OnLogbookAutoSize = [this, alive] {
        if (!alive.expired())
            AutoSize();
    };
    Value->OnLogbookClear = [this, alive] {
        if (!alive.expired())
            LogbookClear();
    };
    Value->OnLogbookHeaderClear = [this, alive] {
        if (!alive.expired())
            LogbookHeaderClear();
    };
    Value->OnLogbookInit = [this, alive] {
        if (!alive.expired())
            HeaderInit();
    };
    HeaderInit();
}

// Filling the box from code does not emit activated, which Qt sends for the user's choices, so
// this starts no search.
void TLogbookPanel::Open()
{
    if (!FLogInterface)
        return;
    DXCCComboBox->clear();
    DXCCComboBox->addItems(FLogInterface->DXCCList);
}

// The table widths apply at once, without the measured texts. Clearing FTextsMeasured makes the
// next Refit measure again, and stopping the timer keeps a sizing begun under the old columns from
// going on with the new ones.
void TLogbookPanel::HeaderInit()
{
    const TLoggingMode mode = Mode();
    for (int c = 0; c < N; ++c) {
        FWidths[c] = TableWidth(mode, c, ShowGrid());
        FFilling = true;
        LogGridHeader->item(0, c)->setText(Caption(mode, c));
        FFilling = false;
    }
    ApplyWidths();
    // The columns' texts follow the mode and the locator switch.
    FSizeTimer->stop();
    FTextsMeasured = false;
    Model->ForgetCells();
    LogGrid->viewport()->update();
}

// Both tables must get the same widths, or the captions would no longer stand over their columns.
// The hidden state is set each time, so a column whose width was 0 comes back when it gets one
// again.
void TLogbookPanel::ApplyWidths()
{
    for (int c = 0; c < N; ++c) {
        LogGridHeader->setColumnWidth(c, FWidths[c]);
        LogGrid->setColumnWidth(c, FWidths[c]);
        LogGridHeader->setColumnHidden(c, FWidths[c] == 0);
        LogGrid->setColumnHidden(c, FWidths[c] == 0);
    }
}

// Row 0 marks the start of a new list and drops what was still pending; otherwise rows are kept in
// order of arrival and ARow is not used as a position. The line is copied so that EditCurrentQSO
// can later tell whether Index still means the same QSO. The first pending row queues one AutoSize
// for the batch, which finds nothing to do if the engine has asked for it before.
void TLogbookPanel::LogbookAdd(int Index, int ARow)
{
    if (!FLogInterface)
        return;
    TLogGridModel::TRow row;
    row.Index = Index;
    if (Index >= 0 && Index < int(FLogInterface->LogBook().size()))
        row.Line = FLogInterface->LogBook()[Index];
    if (ARow == 0)
        FPending.clear();
    FPending.push_back(std::move(row));
    // A search ends without an auto size: its rows show on the next turn.
    if (FPending.size() == 1)
        QMetaObject::invokeMethod(this, [this] {
            if (!FPending.empty())
                AutoSize();
        }, Qt::QueuedConnection);
}

// The column order has to match the caption tables and the mapping in FilterRowChanged. Cells not
// set here stay empty, such as column 15 and, in contest mode, column 14.
void TLogbookPanel::MakeCells(const TLogGridModel::TRow& Row, TLogGridModel::TCells& Cells)
{
    TLogRecord& r = FRecord;
    r.ExplodeQSOLine(Row.Line);
    const bool regular = Mode() == TLoggingMode::lmRegular;
    const bool grid = ShowGrid();
    auto& c = Cells;
    c[0] = QString::number(Row.Index);
    c[1] = r.QSODate().toString(QStringLiteral("yyyy-MM-dd"));
    // TimeOn counts seconds: 45296 / 3600 is 12 and 45296 / 60 % 60 is 34, shown as "12:34".
    c[2] = QStringLiteral("%1:%2").arg(r.TimeOn() / 3600, 2, 10, QChar('0')).arg(r.TimeOn() / 60 % 60, 2, 10, QChar('0'));
    c[3] = r.Call();
    c[4] = r.BandAsString();
    const QString sub = r.SubMode().toUpper();
    // FT4 and JS8 are shown by their submode; for the rest the mode's own name stands.
    c[5] = sub == u"FT4" || sub == u"JS8" ? sub : r.ModeAsString();
    if (regular) {
        c[6] = r.AllInfos();
        c[7] = grid ? r.GridSquare() : QString();
        c[8] = r.ContAsString();
        c[9] = r.CQZ();
        c[10] = r.State();
        // A flag the record does not take (LoTW "Q") is kept in the line as
        // written, and shown so.
        auto flag = [&](int field, const QString& value) {
            // Steps over as many semicolons as the field's number, counted from 0. For field 2 of
            // "A;B;q;D", from goes 0, 2, 4 and the text "q" is shown as "Q". A line with too few
            // fields falls back to the record's value.
            qsizetype from = 0;
            for (int i = 0; i < field; ++i) {
                from = Row.Line.indexOf(u';', from);
                if (from < 0)
                    return value;
                ++from;
            }
            // The last field has no semicolon after it; the length of -1 then takes the rest of
            // the line.
            const qsizetype to = Row.Line.indexOf(u';', from);
            const QStringView written = LogTrim(QStringView(Row.Line).mid(from, to < 0 ? -1 : to - from));
            return written.isEmpty() ? value : written.first(1).toString().toUpper();
        };
        c[11] = flag(logtables::fdQSLSent, r.QSLSent());
        c[12] = flag(logtables::fdQSLRcvd, r.QSLRcvd());
        c[13] = flag(logtables::fdLoTWQSLSent, r.LoTWQSLSent());
        c[14] = flag(logtables::fdLoTWQSLRcvd, r.LoTWQSLRcvd());
    } else {
        c[6] = r.RSTSent();
        c[7] = r.STX();
        c[8] = r.RSTRcvd();
        c[9] = r.SRX();
        c[10] = grid ? r.GridSquare() : QString();
        c[11] = r.ContAsString();
        c[12] = r.CQZ();
        c[13] = r.State();
    }
}

// Dropping the pending rows matters as well, or an AutoSize already queued would bring them back
// into the emptied grid. The edited row is a position in the old list and means nothing in the
// next one.
void TLogbookPanel::LogbookClear()
{
    FPending.clear();
    FEditedRow = -1;
    FSizeTimer->stop();
    FTextsMeasured = false;
    Model->SetRows({});
    CountLabel1->clear();
}

// FFilling keeps the cleared cells from starting a search one after another. Setting the box's
// index from code does not emit activated either, so the engine's LogFilter is left untouched
// here.
void TLogbookPanel::LogbookHeaderClear()
{
    FFilling = true;
    for (int c = 0; c < N; ++c)
        LogGridHeader->item(1, c)->setText(QString());
    FFilling = false;
    DXCCComboBox->setCurrentIndex(DXCCComboBox->count() > 0 ? 0 : -1);
}

// When the number of rows equals a MaxQSOs above 0, the list counts as cut off there: 1000 rows
// with a limit of 1000 read "last 1000 QSOs", 999 read "999 QSOs".
void TLogbookPanel::UpdateCount()
{
    const int rows = Model->rowCount();
    if (rows == 0)
        CountLabel1->clear();
    else if (FLogInterface && FLogInterface->MaxQSOs > 0 && FLogInterface->MaxQSOs == rows)
        CountLabel1->setText(QStringLiteral("last %1 QSOs").arg(rows));
    else if (rows == 1)
        CountLabel1->setText(QStringLiteral("1 QSO"));
    else
        CountLabel1->setText(QStringLiteral("%1 QSOs").arg(rows));
}

void TLogbookPanel::AutoSize()
{
    if (!FPending.empty()) {
        Model->SetRows(std::move(FPending));
        // A moved-from vector has no guaranteed content, and LogbookAdd depends on a size of
        // exactly 1 to queue the next AutoSize.
        FPending.clear();
        UpdateCount();
    }
    // The texts are measured anew; a resize alone only fits them again.
    const QFontMetrics hm(LogGridHeader->font());
    for (int c = 0; c < N; ++c) {
        FTextWidths[c] = 0;
        for (int r = 0; r < 2; ++r)
            FTextWidths[c] = std::max(FTextWidths[c], hm.horizontalAdvance(LogGridHeader->item(r, c)->text()));
    }
    FSizedRows = 0;
    // This is set before the rows are measured: from here on FTextWidths belongs to the current
    // texts and just grows. A resize in the meantime can fit what is known so far while the timer
    // goes on with the rest.
    FTextsMeasured = true;
    const int rowHeight = std::max(1, LogGrid->verticalHeader()->defaultSectionSize());
    // A viewport 400 px high with rows of 14 px gives 28 + 1 = 29 rows; the extra one covers the
    // row cut off at the bottom. They are counted from the top of the list.
    SizeRows(size_t(LogGrid->viewport()->height() / rowHeight + 1));
}

// Goes on from FSizedRows, so calls must follow an AutoSize that set it to 0. With 100 rows and 29
// on screen, the calls end at 29, 77 and 100, and then the timer stops. Measuring asks the model
// for the cells, so the remaining rows' texts are also made here, spread over the turns.
void TLogbookPanel::SizeRows(size_t Count)
{
    const TLoggingMode mode = Mode();
    const size_t end = std::min(Model->Rows().size(), FSizedRows + Count);
    const QFontMetrics fm(LogGrid->font());
    // Bands, modes, dates and flags repeat down a column: each text is
    // measured once.
    if (FMeasuredFont != LogGrid->font() || FMeasured.size() > 20000) {
        // The widths hold for one font, so another font empties the table. The limit of 20000
        // texts keeps it from growing through a long session; losing it costs just a new
        // measuring.
        FMeasured.clear();
        FMeasuredFont = LogGrid->font();
    }
    for (; FSizedRows < end; ++FSizedRows) {
        const TLogGridModel::TCells& cells = Model->Cells(int(FSizedRows));
        for (int c = 1; c < N - 1; ++c) {
            if (cells[c].isEmpty() || (mode != TLoggingMode::lmRegular && c == 14))
                continue;
            auto known = FMeasured.constFind(cells[c]);
            if (known == FMeasured.cend())
                known = FMeasured.insert(cells[c], fm.horizontalAdvance(cells[c]));
            FTextWidths[c] = std::max(FTextWidths[c], *known);
        }
    }
    FitWidths();
    if (FSizedRows < Model->Rows().size())
        FSizeTimer->start();
    else
        FSizeTimer->stop();
}

void TLogbookPanel::FitWidths()
{
    const TLoggingMode mode = Mode();
    const bool regular = mode == TLoggingMode::lmRegular;
    // Starting from the table again, and not from the last result, keeps repeated fits from adding
    // the 4 px margin over and over. A table width of 60 with a widest text of 57 gives 64, and
    // with one of 66 gives 70.
    for (int c = 0; c < N; ++c)
        FWidths[c] = TableWidth(mode, c, ShowGrid());
    for (int c = 1; c < N - 1; ++c) {
        if ((!regular && c == 14) || (c == GridColumn(mode) && !ShowGrid()))
            continue;
        FWidths[c] = std::max(FWidths[c], FTextWidths[c]) + 4;
    }
    if (regular) {
        int sum = 0;
        for (int c = 0; c <= 13; ++c)
            sum += FWidths[c];
        // Column 6 alone gives way when the columns up to 13 are wider than the grid. In a
        // viewport of 500 px with a sum of 560, the excess is 60, and a column 6 of 180 px shrinks
        // to 180 - 60 - 22 = 98, unless its caption needs more.
        const int excess = sum - LogGrid->viewport()->width();
        // Never narrower than its caption, which would read "..." otherwise.
        const QFontMetrics hm(LogGridHeader->font());
        // Qt's item delegate leaves the style's focus margin plus 1 px on both sides of a text, so
        // the caption needs that much beyond its own width.
        const int margins = 2 * (LogGridHeader->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, LogGridHeader) + 1);
        const int least = hm.horizontalAdvance(Caption(mode, 6)) + margins;
        if (excess > 0)
            FWidths[6] = std::max(least, FWidths[6] - excess - 22);
    }
    ApplyWidths();
}

// A regular QSO counts as confirmed when both flags of one pair are "Y": columns 11 and 12, or 13
// and 14. The flags Y, N, Y, Y are therefore green through the second pair. In contest mode these
// columns hold other things and the typed call alone decides. Yellow replaces green for the edited
// row; a row that is neither confirmed nor typed has already returned silver.
QColor TLogbookPanel::RowTextColor(int Row) const
{
    if (!FLogInterface || Row < 0 || Row >= int(Model->Rows().size()))
        return kSilver;
    const auto& c = Model->Cells(Row);
    const bool regular = Mode() == TLoggingMode::lmRegular;
    const bool confirmed =
        regular && ((c[11] == u"Y" && c[12] == u"Y") || (c[13] == u"Y" && c[14] == u"Y"));
    const bool typed = !FLogInterface->LogPanelCallsign.isEmpty() && c[3] == FLogInterface->LogPanelCallsign;
    if (!confirmed && !typed)
        return kSilver;
    if (FLogInterface->EditMode() && Row == FEditedRow)
        return kLightYellow;
    return kGreen;
}

// All the columns of the mode are copied on each change, not just the edited one. The numbers must
// follow the same order as MakeCells, or a text typed under one caption would filter another
// field.
void TLogbookPanel::FilterRowChanged(bool EditorOpen)
{
    if (EditorOpen || !FLogInterface)
        return;
    const auto text = [this](int c) { return LogGridHeader->item(1, c)->text(); };
    TLogFilter& f = FLogInterface->LogFilter;
    f.QSODate = text(1);
    f.TimeOn = text(2);
    f.Call = text(3);
    f.Band = text(4);
    f.Mode = text(5);
    if (Mode() == TLoggingMode::lmRegular) {
        f.Comment = text(6);
        f.GridSquare = text(7);
        f.Continent = text(8);
        f.CQZ = text(9);
        f.State = text(10);
        f.QSLSent = text(11);
        f.QSLRcvd = text(12);
        f.LoTWQSLSent = text(13);
        f.LoTWQSLRcvd = text(14);
    } else {
        f.RSTSent = text(6);
        f.STX = text(7);
        f.RSTRcvd = text(8);
        f.SRX = text(9);
        if (ShowGrid())
            f.GridSquare = text(10);
        f.Continent = text(11);
        f.CQZ = text(12);
        f.State = text(13);
    }
    FLogInterface->FilterQSOs(EditorOpen);
}

// The first entry, or none at all, lifts the entity filter. Otherwise the text in the last pair of
// brackets is taken, so a name may contain brackets of its own: "Germany (230)" has them at 8 and
// 12, and mid(9, 3) gives "230". An entry without brackets changes nothing and starts no search.
void TLogbookPanel::DXCCComboBoxChange()
{
    if (!FLogInterface)
        return;
    TLogFilter& f = FLogInterface->LogFilter;
    if (DXCCComboBox->currentIndex() <= 0) {
        f.DXCC.clear();
    } else {
        const QString item = DXCCComboBox->currentText();
        const qsizetype open = item.lastIndexOf('('), close = item.lastIndexOf(')');
        if (open < 0 || close < open)
            return;
        f.DXCC = item.mid(open + 1, close - open - 1);
    }
    FLogInterface->FilterQSOs(false);
}

void TLogbookPanel::EditCurrentQSO()
{
    if (!FLogInterface)
        return;
    const int row = LogGrid->currentIndex().row();
    const auto& rows = Model->Rows();
    if (row < 0 || row >= int(rows.size()))
        return;
    const int index = rows[row].Index;
    const auto& book = FLogInterface->LogBook();
    // The index alone is not enough, since it may be in range and yet point to another QSO; the
    // line stored with the row has to match the book's as well.
    if (index < 0 || index >= int(book.size()) || book[index] != rows[row].Line) {
        // An import or a reopen moved the QSOs: this index is another QSO now.
        FLogInterface->FilterQSOs(false);
        FLogInterface->ShowStatus(QStringLiteral("The logbook has changed; the list was refreshed"));
        return;
    }
    // Set before EditQSO so that a repaint during that call already knows the row. The Refresh
    // afterwards has the rows painted again, as their colours depend on the edit mode.
    FEditedRow = row;
    FLogInterface->EditQSO(index);
    Model->Refresh();
}

void TLogbookPanel::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    Refit();
}

void TLogbookPanel::Refit()
{
    if (FTextsMeasured)
        FitWidths();
    else
        AutoSize();
}

bool TLogbookPanel::eventFilter(QObject* Watched, QEvent* Event)
{
    // The viewport also changes its size when the vertical scroll bar comes or goes. Fitting the
    // columns here does not set off another resize, because the horizontal scroll bar is always
    // off.
    if (Watched == LogGrid->viewport() && Event->type() == QEvent::Resize) {
        Refit();
        return false;
    }
    // The test for LogGrid comes first, so FGridKeys is handed the grid's events and not those of
    // the editors. The cast below needs Released to be true for key events alone.
    if (Watched == LogGrid && FGridKeys.Released(Event)) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            EditCurrentQSO();
        return false;
    }
    if (Event->type() == QEvent::KeyPress && Watched->property("filterColumn").isValid()) {
        auto* key = static_cast<QKeyEvent*>(Event);
        const QString text = key->text();
        if (text.size() != 1 || !text[0].isPrint())
            return false; // editing keys, Backspace, Return
        // A refused key is swallowed. A changed one is inserted in place of the original, which
        // must not reach the editor too or both characters would appear; insert also replaces a
        // selection, as typing does. An unchanged key goes on to the editor as usual.
        const QChar out = FilterKey(Watched->property("filterColumn").toInt(), text[0]);
        if (out.isNull())
            return true;
        if (out != text[0]) {
            static_cast<QLineEdit*>(Watched)->insert(QString(out));
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

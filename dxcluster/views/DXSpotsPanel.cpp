/*
 * Shows the spots of a TDXSpots as a table under two rows of filter controls. A click writes the
 * button states into the filters held by the spots; Refill then copies the spots that pass into
 * the model, and ShowRows restores the selection that the model reset drops. Updates from the
 * spots go through ScheduleRefill, and RefillUnlessHeld puts a refill off while FAim reports a
 * hold. ID 0 stands for no spot throughout, and the panel also works with no TDXSpots bound.
 */
#include "dxcluster/views/DXSpotsPanel.h"

#include "dxcluster/DXSpots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QColor kSelection(38, 90, 113);

// Selected rows keep their state colour; the selection shows only while
// the grid has the focus.
class TSpotRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant fg = index.data(Qt::ForegroundRole);
        if (fg.isValid())
            option->palette.setColor(QPalette::HighlightedText, fg.value<QColor>());
        // Has to run before the focus flag is cleared below, because Focused reads that flag. An
        // empty text in column 0 marks the row shown for an empty list, since a real frequency
        // cell ends in a blank; that cell is not drawn as selected.
        if (!Focused(*option) || (index.data(Qt::DisplayRole).toString().isEmpty() && index.column() == 0))
            option->state &= ~QStyle::State_Selected;
        // Takes away the focus frame the style would draw round the current cell.
        option->state &= ~QStyle::State_HasFocus;
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The style has already filled a selected row's background.
        if (option.state & QStyle::State_Selected && !Focused(option))
            painter->fillRect(option.rect, option.palette.base());
        // The base class copies the option and calls initStyleOption on the copy, so the colour
        // and state set there apply to this drawing too.
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    // The view sets the focus flag on the current cell alone; asking the widget as well covers the
    // other cells of the selected row.
    static bool Focused(const QStyleOptionViewItem& option)
    {
        return option.state & QStyle::State_HasFocus || (option.widget && option.widget->hasFocus());
    }
};

struct TButtonText {
    const char* caption;
    const char* hint;
};

// Never narrower than its caption in the font in use.
QToolButton* MakeButton(QWidget* parent, const QString& caption, const QString& hint, int x, int w)
{
    auto* b = new QToolButton(parent);
    b->setText(caption);
    b->setToolTip(hint);
    // Buttons toggle by default, as the filters need; Options and Reset turn this off after the
    // call.
    b->setCheckable(true);
    b->setAutoRaise(false);
    b->setGeometry(x, 0, std::max(w, b->fontMetrics().horizontalAdvance(caption) + 8), 22);
    return b;
}

// Where the next control of a filter row goes.
int After(const QWidget* w, int gap = 0) { return w->geometry().right() + 1 + gap; }

} // namespace

// --- Model ---------------------------------------------------------------------

void TDXSpotsModel::SetRows(std::vector<TSpot> Rows, bool CleanComments, TRangeUnit Unit)
{
    // The reset brackets the swap so that views do not ask for rows of the old vector. It also
    // makes the view forget its current index and selection, which is why ShowRows saves them
    // before the call and sets them again afterwards.
    beginResetModel();
    FRows = std::move(Rows);
    FCleanComments = CleanComments;
    FUnit = Unit;
    endResetModel();
}

// Row 0 therefore exists even without a spot, and an index to it is valid. Code that reads FRows
// must check the row against its size, and code that counts spots must use Rows() and not this.
int TDXSpotsModel::rowCount(const QModelIndex& parent) const
{
    // An empty list still shows one empty row.
    return parent.isValid() ? 0 : std::max<int>(1, int(FRows.size()));
}

int TDXSpotsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

// The order of the tests is the precedence: a useless spot that is also wanted gives U, and one
// that is logged and wanted gives LW only because that pair is tested before the single flags.
QString TDXSpotsModel::StateCode(const TSpot& S)
{
    if (S.IsUseless)
        return QStringLiteral("U");
    if (S.IsMySpot)
        return QStringLiteral("M");
    if (S.IsLogged && S.IsWanted)
        return QStringLiteral("LW");
    if (S.IsLogged)
        return QStringLiteral("L");
    if (S.IsWanted)
        return QStringLiteral("W");
    if (S.IsBeacon)
        return QStringLiteral("B");
    return {};
}

// Must know each code that StateCode returns; an empty code, for a spot without a special state,
// falls through to light grey.
QColor TDXSpotsModel::StateColor(const QString& Code)
{
    if (Code == QLatin1String("U"))
        return QColor(252, 108, 108);
    if (Code == QLatin1String("M"))
        return QColor(255, 255, 255);
    if (Code == QLatin1String("LW"))
        return QColor(0, 255, 255);
    if (Code == QLatin1String("L"))
        return QColor(0, 255, 153);
    if (Code == QLatin1String("W"))
        return QColor(255, 255, 153);
    if (Code == QLatin1String("B"))
        return QColor(128, 128, 128);
    return QColor(192, 192, 192);
}

QString TDXSpotsModel::Cell(int Row, int Column) const
{
    // The row shown for an empty list ends here as well and gets blank cells.
    if (Row < 0 || Row >= int(FRows.size()))
        return {};
    const TSpot& s = FRows[size_t(Row)];
    switch (Column) {
    // The column is right-aligned, so the blank keeps the last digit off the next column.
    case 0: return s.FrequencyText() + u' ';
    case 1: return s.Call();
    case 2: return DecodeDateTime(s.TimeStamp).toString(QStringLiteral("dd.MM.yy hh:mm"));
    case 3: return FCleanComments ? s.CleanComment() : s.Comment();
    case 4: return s.Spotter();
    case 5: return s.GetBearing();
    case 6: return s.GetDistance(FUnit);
    case kStateColumn: return StateCode(s);
    case kNumberColumn: return QString::number(s.ID);
    default: return {};
    }
}

QVariant TDXSpotsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole: return Cell(index.row(), index.column());
    case Qt::ForegroundRole:
        if (index.row() < int(FRows.size()))
            return StateColor(StateCode(FRows[size_t(index.row())]));
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(index.column() == 0 ? (Qt::AlignRight | Qt::AlignVCenter)
                                                       : (Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::UserRole:
        // Gives the ID for any column of the row, so callers need not pick a certain cell. The row
        // of an empty list gives 0, which CurrentSpot passes on as no spot.
        return index.row() < int(FRows.size()) ? int(FRows[size_t(index.row())].ID) : 0;
    default: return {};
    }
}

QVariant TDXSpotsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char* const headers[kColumns] = {"Frequ.", "Call",  "Date        UTC", "Comments", "Spotter",
                                                  "Bear.",  "Dist.", "",                ""};
    // The section test keeps the index inside the array; the state and number columns have empty
    // headings.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns)
        return QString::fromLatin1(headers[section]);
    return {};
}

// --- Panel ------------------------------------------------------------------------

void TDXSpotsPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutFilterRows();
}

// Decides for each row on its own whether its tail fits beside the first half or goes to a second
// line. The positions come from those stored by the constructor and not from where the controls
// are now, so repeated resizing does not make them drift.
void TDXSpotsPanel::LayoutFilterRows()
{
    for (const TFilterRow& row : FFilterRows) {
        const bool below = width() < row.Width;
        // Taking TailStart off moves the tail to the left edge and keeps its inner spacing: with a
        // tail starting at 400, a button at 434 goes to 34 on the second line, 22 pixels down.
        for (const auto& [w, x] : row.Tail)
            w->move(below ? x - row.TailStart : x, below ? 22 : 0);
        row.Panel->setFixedHeight(below ? 44 : 22);
    }
}

// The order of the steps matters. Each control is placed from the geometry of the one before it,
// the filter rows are recorded once all controls have their places, and the closing Refill needs
// the model, the grid, FAim and the menu items to exist.
TDXSpotsPanel::TDXSpotsPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DXSpotsPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QFont small = font();
    small.setPointSize(8);
    // Set before any child is made: the children take over this font, and MakeButton measures the
    // captions with it.
    setFont(small);
    auto* panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFixedHeight(22);
    auto* panel2 = new QWidget(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    panel2->setFixedHeight(22);
    layout->addWidget(panel1);
    layout->addWidget(panel2);

    BandButtonAll = MakeButton(panel1, QStringLiteral("All"), QStringLiteral("Show all bands"), 0, 34);
    BandButtonAll->setObjectName(QStringLiteral("BandButtonAll"));
    BandButtonAll->setChecked(true);
    // The order must follow the TBand values from bd160 on, because ApplyBandFilter turns a
    // button's index into a band by adding it to bd160.
    static const char* const bands[11] = {"160m", "80m", "60m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};
    for (int i = 0; i < 11; ++i) {
        const QString name = QString::fromLatin1(bands[i]);
        BandButtons[i] = MakeButton(panel1, name, QStringLiteral("Filter %1 spots").arg(name),
                                    After(i == 0 ? BandButtonAll : BandButtons[i - 1]), 34);
        BandButtons[i]->setObjectName(QStringLiteral("BandButton") + name);
    }
    // Only a gap between the band and the mode buttons: a button without a
    // caption reads as a fault.
    SpaceHolderButton = MakeButton(panel1, QString(), QString(), After(BandButtons[10]), 9);
    SpaceHolderButton->setEnabled(false);
    // A hidden widget keeps its geometry, so After still leaves its 9 pixels free before the mode
    // buttons.
    SpaceHolderButton->hide();
    ModeButtonAll = MakeButton(panel1, QStringLiteral("All"), QStringLiteral("Show all modes"), After(SpaceHolderButton), 34);
    ModeButtonAll->setChecked(true);
    ModeButtonCW = MakeButton(panel1, QStringLiteral("CW"), QStringLiteral("Filter CW spots"), After(ModeButtonAll), 34);
    ModeButtonSSB = MakeButton(panel1, QStringLiteral("SSB"), QStringLiteral("Filter Phone spots"), After(ModeButtonCW), 34);
    ModeButtonDigi = MakeButton(panel1, QStringLiteral("DIGI"), QStringLiteral("Filter Digital Modes"), After(ModeButtonSSB), 34);
    // System fonts stand in for the design's: texts get the room they need.
    CountLabel1 = new QLabel(panel1);

    ContButtonAll = MakeButton(panel2, QStringLiteral("All"), QStringLiteral("Show all continents"), 0, 34);
    ContButtonAll->setChecked(true);
    // The order must follow the TContinent values from coAF on, as ApplyContinentFilter adds the
    // button's index to coAF.
    static const TButtonText conts[6] = {{"AF", "Filter Africa"},        {"AS", "Filter Asia"},
                                         {"EU", "Filter Europe"},        {"NA", "Filter North America"},
                                         {"OC", "Filter Oceania"},       {"SA", "Filter South America"}};
    for (int i = 0; i < 6; ++i)
        ContButtons[i] = MakeButton(panel2, QString::fromLatin1(conts[i].caption), QString::fromLatin1(conts[i].hint),
                                    34 + 34 * i, 34);
    OutsideContButton =
        MakeButton(panel2, QStringLiteral("Ctry"), QStringLiteral("Filter outside of my own Country"), 238, 34);
    WantedComboBox = new QComboBox(panel2);
    WantedComboBox->setGeometry(272, 0, 103, 22);
    WantedComboBox->setToolTip(QStringLiteral("Wanted spots"));
    WantedComboBox->setStyleSheet(QStringLiteral("QComboBox { background: black; color: silver; }"));
    WantedComboBox->addItem(QStringLiteral("- all -"));
    WantedCheckBox = new QCheckBox(QStringLiteral("Wanted Spots"), panel2);
    WantedCheckBox->move(383, 0);
    WantedCheckBox->resize(std::max(90, WantedCheckBox->sizeHint().width()), 22);
    WantedCheckBox->setToolTip(QStringLiteral("Filter on wanted spots if checked"));
    OptionsButton = MakeButton(panel2, QStringLiteral("Options"), QStringLiteral("Clear spots and show spots options"),
                               After(WantedCheckBox, 4), 46);
    OptionsButton->setCheckable(false);
    ResetButton = MakeButton(panel2, QStringLiteral("Reset"), QStringLiteral("Reset all filters"), After(OptionsButton, 1), 34);
    ResetButton->setCheckable(false);
    // Both counts in one column, after the wider of the two rows.
    const int counts = std::max(After(ModeButtonDigi), After(ResetButton)) + 10;
    CountLabel1->setGeometry(counts, 0, 90, 22);
    CountLabel2 = new QLabel(panel2);
    CountLabel2->setGeometry(counts, 0, 90, 22);
    // Beside the radio in the wide view the place is narrow: the second half
    // of each row goes below the first rather than out of sight.
    auto filterRow = [](QWidget* panel, std::initializer_list<QWidget*> tail) {
        // The first control of the tail must be its leftmost, since its x becomes TailStart. The
        // positions are taken as they stand in the single line, so this has to run after the last
        // control is placed and before LayoutFilterRows first moves one.
        TFilterRow row{panel, {}, (*tail.begin())->x(), 0};
        for (QWidget* w : tail) {
            row.Tail.append({w, w->x()});
            row.Width = std::max(row.Width, After(w));
        }
        return row;
    };
    FFilterRows = {filterRow(panel1, {ModeButtonAll, ModeButtonCW, ModeButtonSSB, ModeButtonDigi, CountLabel1}),
                   filterRow(panel2, {WantedCheckBox, OptionsButton, ResetButton, CountLabel2})};
    // A split row needs only the width of its wider half. With a tail starting at 383 and a row
    // ending at 700 the halves take 383 and 317, so the panel may shrink to 383.
    int least = 0;
    for (const TFilterRow& row : FFilterRows)
        least = std::max({least, row.TailStart, row.Width - row.TailStart});
    setMinimumWidth(least);

    Model = new TDXSpotsModel(this);
    DXSpotsGrid = new QTableView(this);
    DXSpotsGrid->setObjectName(QStringLiteral("DXSpotsGrid"));
    DXSpotsGrid->setModel(Model);
    DXSpotsGrid->setItemDelegate(new TSpotRowDelegate(DXSpotsGrid));
    DXSpotsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DXSpotsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DXSpotsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DXSpotsGrid->setShowGrid(false);
    DXSpotsGrid->setWordWrap(false);
    DXSpotsGrid->verticalHeader()->hide();
    DXSpotsGrid->verticalHeader()->setDefaultSectionSize(14);
    DXSpotsGrid->verticalHeader()->setMinimumSectionSize(10);
    DXSpotsGrid->horizontalHeader()->setHighlightSections(false);
    DXSpotsGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    QFont f = DXSpotsGrid->font();
    f.setPointSize(8);
    DXSpotsGrid->setFont(f);
    QPalette pal = DXSpotsGrid->palette();
    // The delegate paints this colour over the highlight of a selected row when the grid is
    // without the focus.
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Highlight, kSelection);
    DXSpotsGrid->setPalette(pal);
    // These are lower limits: a column takes the larger of its number and the width of its sample
    // text plus 8, so a wider system font does not cut the texts. The comments have no sample and
    // stay at 210.
    const int widths[TDXSpotsModel::kColumns] = {58, 74, 84, 210, 52, 34, 56, 0, 0};
    const char* const samples[TDXSpotsModel::kColumns] = {"14025.0 ", "JA1ABC/P", "12.12.26 88:88", "", "QX1AA-#",
                                                          "888°", "18800 km", "", ""};
    const QFontMetrics fm(f);
    for (int c = 0; c < TDXSpotsModel::kColumns; ++c)
        DXSpotsGrid->setColumnWidth(c, std::max(widths[c], fm.horizontalAdvance(QString::fromUtf8(samples[c])) + 8));
    DXSpotsGrid->setColumnHidden(TDXSpotsModel::kStateColumn, true);
    DXSpotsGrid->setColumnHidden(TDXSpotsModel::kNumberColumn, true);
    // Key and focus events go to the grid itself and not to its viewport, so this is the object to
    // watch.
    DXSpotsGrid->installEventFilter(this);
    // Has to exist before the first Refill, which calls FAim->Forget(), and before the grid's menu
    // is handed to it below.
    FAim = new TAimHold(DXSpotsGrid, [this] { Refill(); });
    FAim->OnWaiting = [this] { ShowCount(); };
    layout->addWidget(DXSpotsGrid, 1);

    PopupMenuOptions = new QMenu(this);
    const struct {
        const char* caption;
        TClearSpots tag;
    } clears[] = {{"Clear all spots older than &one hour", TClearSpots::clearOneHour},
                  {"Clear already &logged spots", TClearSpots::clearLogged},
                  {"Clear &duplicate spots", TClearSpots::clearDuplicates},
                  {"Clear &intracontinental spots", TClearSpots::clearIntracontinental},
                  {"Clear &beacon spots", TClearSpots::clearBeacons},
                  {"Clear &useless PLEASE and NIL spots", TClearSpots::clearUseless},
                  {"Clear &all shown spots", TClearSpots::clearAll}};
    for (const auto& c : clears) {
        QAction* a = PopupMenuOptions->addAction(QString::fromLatin1(c.caption));
        a->setData(int(c.tag));
        // The tag is copied into the lambda because the array it comes from is gone when the
        // constructor returns.
        connect(a, &QAction::triggered, this, [this, tag = c.tag] {
            if (!FDXSpots)
                return;
            FDXSpots->ClearSpots(tag);
            Refill();
        });
        OptionsClearItems << a;
    }
    PopupMenuOptions->addSeparator();
    MI10 = PopupMenuOptions->addAction(QStringLiteral("Show &clean comments"));
    MI11 = PopupMenuOptions->addAction(QStringLiteral("Hide a&ward spots"));
    for (auto [item, show] : {std::pair{MI10, TShowSpot::showCleanComments}, std::pair{MI11, TShowSpot::hideAwardSpots}}) {
        item->setCheckable(true);
        item->setData(int(show) + 1);
        connect(item, &QAction::triggered, this, [this, show = show] {
            if (!FDXSpots)
                return;
            // The set held by the spots decides and not the item's check mark: an option found in
            // the set is taken out, a missing one is put in. The changed copy counts only once
            // SetShowSpots has handed it back.
            TShowSpots s = FDXSpots->ShowSpots();
            if (s.Contains(show))
                s.Exclude(show);
            else
                s.Include(show);
            FDXSpots->SetShowSpots(s);
            Refill();
        });
    }

    PopupMenuGrid = new QMenu(this);
    MILog = PopupMenuGrid->addAction(QStringLiteral("Put spot into &log window"));
    MIVFOA = PopupMenuGrid->addAction(QStringLiteral("Send frequency to Main VFO &A"));
    MIVFOB = PopupMenuGrid->addAction(QStringLiteral("Send frequency to Sub VFO &B"));
    PopupMenuGrid->addSeparator();
    MIAutoSize = PopupMenuGrid->addAction(QStringLiteral("Auto size &columns"));
    MILog->setData(1);
    MIVFOA->setData(2);
    MIVFOB->setData(3);
    connect(MILog, &QAction::triggered, this, [this] { SendMenuSpot(true, true); });
    connect(MIVFOA, &QAction::triggered, this, [this] { SendMenuSpot(true, false); });
    connect(MIVFOB, &QAction::triggered, this, [this] { SendMenuSpot(false, true); });
    connect(MIAutoSize, &QAction::triggered, this, [this] { AutoSizeColumns(); });
    // There is no spot to act on yet; ShowRows enables these when the rows hold at least one.
    for (QAction* a : {MILog, MIVFOA, MIVFOB, MIAutoSize})
        a->setEnabled(false);

    FAim->HoldWhileOpen(PopupMenuGrid);
    // The right press has made the row under the pointer current; the menu
    // key opens the menu on the current row.
    connect(DXSpotsGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // The spot is kept by ID, because a refill while the menu is open could put another spot
        // on the current row.
        FMenuSpot = CurrentSpot();
        PopupMenuGrid->popup(DXSpotsGrid->viewport()->mapToGlobal(p));
    });
    // The chosen item runs after the menu hides.
    connect(PopupMenuGrid, &QMenu::aboutToHide, this, [this] {
        // Clearing at once would lose the spot before the chosen item's handler reads it, so the
        // call is queued behind that handler. The visibility test spares the spot of a menu that
        // was opened again in the meantime.
        QMetaObject::invokeMethod(
            this, [this] { if (!PopupMenuGrid->isVisible()) FMenuSpot = 0; }, Qt::QueuedConnection);
    });
    connect(DXSpotsGrid, &QAbstractItemView::doubleClicked, this, [this] { SendCurrent(true, true); });
    connect(DXSpotsGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { FLastSelectedRow = current.row(); });
    // The buttons use clicked, which setChecked does not emit, so the handlers can switch other
    // buttons without calling each other.
    connect(BandButtonAll, &QToolButton::clicked, this, [this] { BandButtonClick(BandButtonAll); });
    for (QToolButton* b : BandButtons)
        connect(b, &QToolButton::clicked, this, [this, b] { BandButtonClick(b); });
    for (QToolButton* b : {ModeButtonAll, ModeButtonCW, ModeButtonSSB, ModeButtonDigi})
        connect(b, &QToolButton::clicked, this, [this, b] { ModeButtonClick(b); });
    connect(ContButtonAll, &QToolButton::clicked, this, [this] { ContButtonClick(ContButtonAll); });
    for (QToolButton* b : ContButtons)
        connect(b, &QToolButton::clicked, this, [this, b] { ContButtonClick(b); });
    connect(OutsideContButton, &QToolButton::clicked, this, [this] { ContButtonClick(OutsideContButton); });
    connect(ResetButton, &QToolButton::clicked, this, [this] { ResetButtonClick(); });
    connect(OptionsButton, &QToolButton::clicked, this, [this] { PopupMenuOptions->popup(QCursor::pos()); });
    // Unlike clicked, toggled also fires when code changes the box, which is why ResetButtonClick
    // blocks its signals.
    connect(WantedCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!FDXSpots)
            return;
        FDXSpots->WantedFilter = on;
        Refill();
    });
    // The activated signal comes only from a choice by the user, so UpdateWantedList can rebuild
    // the list without setting off a refill.
    connect(WantedComboBox, &QComboBox::activated, this, [this](int index) {
        if (!FDXSpots)
            return;
        FDXSpots->WantedListItemIndex = index;
        Refill();
    });
    Refill();
}

TDXSpotsPanel::~TDXSpotsPanel() { Unbind(); }

// The callbacks hold a pointer to this panel and must be gone before it is. This writes to the
// bound object, so that object has to be alive when the panel is destroyed or given another one.
// FDXSpots itself stays set; the caller replaces it.
void TDXSpotsPanel::Unbind()
{
    if (!FDXSpots)
        return;
    FDXSpots->OnUpdateDXSpotGrid = nullptr;
    FDXSpots->OnUpdateWantedList = nullptr;
    FDXSpots->OnSpotTotal = nullptr;
    FDXSpots->OnShowSpots = nullptr;
}

void TDXSpotsPanel::SetDXSpots(TDXSpots* Value)
{
    // The old object lets go of the panel before the pointer to it is overwritten; afterwards
    // there would be no way to reach its callbacks.
    if (FDXSpots != Value)
        Unbind();
    FDXSpots = Value;
    if (!FDXSpots)
        return;
    FDXSpots->OnUpdateDXSpotGrid = [this] { ScheduleRefill(); };
    FDXSpots->OnUpdateWantedList = [this](const QStringList& list) { UpdateWantedList(list); };
    FDXSpots->OnSpotTotal = [this] { SpotTotal(); };
    FDXSpots->OnShowSpots = [this] { ShowSpotsChanged(); };
    UpdateWantedList(FDXSpots->WantedListPrefix());
    // Setting the mark from code does not emit triggered, so the handler that flips the option
    // does not run.
    MI10->setChecked(FDXSpots->ShowSpots().Contains(TShowSpot::showCleanComments));
    MI11->setChecked(FDXSpots->ShowSpots().Contains(TShowSpot::hideAwardSpots));
    Refill();
}

void TDXSpotsPanel::ScheduleRefill() { FRefill.Request(); }

// Rows must not shift while the hold lasts, so the refill is only noted with Defer. RemoveCurrent
// asks for that note to decide whether it may refill in full.
void TDXSpotsPanel::RefillUnlessHeld()
{
    if (FAim->Held())
        FAim->Defer();
    else
        Refill();
}

// Goes through the model's user role and so returns 0 both without a current index and on the row
// of an empty list. Callers treat 0 as nothing to do.
uint16_t TDXSpotsPanel::CurrentSpot() const
{
    const QModelIndex current = DXSpotsGrid->currentIndex();
    if (!current.isValid())
        return 0;
    return uint16_t(Model->index(current.row(), 0).data(Qt::UserRole).toInt());
}

void TDXSpotsPanel::Refill()
{
    // This pass reads the whole list again, so it also settles a requested or a deferred refill.
    // Both are dropped first to avoid a second pass with the same result.
    FRefill.Cancel();
    FAim->Forget();
    std::vector<TSpot> rows;
    if (FDXSpots) {
        const TSpotList& list = FDXSpots->SpotList;
        rows.reserve(size_t(list.Count()));
        // Runs from the end of the list so that its last spot becomes row 0, which ShowRows takes
        // for the newest.
        for (qsizetype i = list.Count() - 1; i >= 0; --i)
            if (FDXSpots->CheckSpotFilter(list.Item(i)))
                rows.push_back(list.Item(i));
    }
    ShowRows(std::move(rows));
}

void TDXSpotsPanel::ShowRows(std::vector<TSpot> Rows)
{
    // A spot below the first row is remembered while the operator works in
    // the grid; the first row stays the first row, so a selection there
    // follows the newest spot. Without the focus the selection keeps its row.
    const QModelIndex current = DXSpotsGrid->currentIndex();
    // Must be read before SetRows, as the ID comes from the rows that call replaces. The saved
    // index is used afterwards only for its row and column numbers. Zero means that no spot is
    // followed and the row number is kept.
    const uint16_t remembered = current.isValid() && current.row() > 0 && DXSpotsGrid->hasFocus() ? CurrentSpot() : 0;
    Model->SetRows(std::move(Rows),
                   FDXSpots && FDXSpots->ShowSpots().Contains(TShowSpot::showCleanComments),
                   FDXSpots ? FDXSpots->RangeUnit() : TRangeUnit::ruKM);
    // The operator's spot stays selected though newer spots pushed it down;
    // otherwise the selection keeps its row.
    if (current.isValid()) {
        // The fallback when no spot is followed or the followed one is gone: with row 5 selected
        // and 3 rows left it gives row 2. rowCount() is at least 1, so the result does not go
        // below 0.
        int row = std::min(current.row(), Model->rowCount() - 1);
        const auto& shownRows = Model->Rows();
        for (size_t i = 0; remembered != 0 && i < shownRows.size(); ++i)
            if (shownRows[i].ID == remembered) {
                // With a spot on row 3 and two newer ones above it, this moves the selection to
                // row 5.
                row = int(i);
                break;
            }
        const QModelIndex index = Model->index(row, current.column());
        if (DXSpotsGrid->hasFocus()) {
            DXSpotsGrid->setCurrentIndex(index);
        } else {
            // Without the focus the selection does not pull the view along.
            const QSignalBlocker quiet(DXSpotsGrid->selectionModel());
            // The selection model does not know the view's row-wise selection behaviour, so the
            // flags have to ask for whole rows and for the old selection to go.
            DXSpotsGrid->selectionModel()->setCurrentIndex(
                index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    }
    // The operator went to work elsewhere: the newest spots come into view,
    // and stay there as more arrive.
    if (FShowNewest && !DXSpotsGrid->hasFocus()) {
        // Used up by one refill, so a view that is scrolled later without the focus is left where
        // it is.
        FShowNewest = false;
        DXSpotsGrid->scrollToTop();
    }
    ShowCount();
    SpotTotal();
    // Tests the rows themselves, because rowCount() reports 1 for an empty list.
    for (QAction* a : {MILog, MIVFOA, MIVFOB, MIAutoSize})
        a->setEnabled(!Model->Rows().empty());
}

// Runs after new rows are shown and also from FAim->OnWaiting. While spots wait, the number of
// rows would not tell the whole story, so the text says that instead.
void TDXSpotsPanel::ShowCount()
{
    const size_t shown = Model->Rows().size();
    if (FAim->Waiting())
        CountLabel1->setText(QStringLiteral("Spots waiting"));
    else
        CountLabel1->setText(shown == 1 ? QStringLiteral("1 Spot") : QStringLiteral("%1 Spots").arg(shown));
}

void TDXSpotsPanel::RemoveCurrent(bool FromBandmap)
{
    const uint16_t id = CurrentSpot();
    if (id == 0 || !FDXSpots)
        return;
    // Has to come before the refill, which reads the list of spots anew.
    FDXSpots->RemoveSpot(id, FromBandmap);
    if (!FAim->Deferred()) {
        Refill();
        return;
    }
    // Newer spots wait for the hold's end: only this one leaves the rows.
    std::vector<TSpot> rows = Model->Rows();
    rows.erase(std::remove_if(rows.begin(), rows.end(), [id](const TSpot& s) { return s.ID == id; }), rows.end());
    // The removed ID is not found in the new rows, so the selection keeps its row number and the
    // next spot moves under it: after deleting row 3 of 8, the former row 4 is selected. Repeated
    // presses of the key thus work down the list.
    ShowRows(std::move(rows));
}

void TDXSpotsPanel::SpotTotal()
{
    CountLabel2->setText(QStringLiteral("%1 Total").arg(FDXSpots ? FDXSpots->SpotList.Count() : 0));
}

void TDXSpotsPanel::UpdateWantedList(const QStringList& List)
{
    // The box starts again at its first entry after each update, and an empty list still offers
    // one entry.
    WantedComboBox->clear();
    if (List.isEmpty())
        WantedComboBox->addItem(QStringLiteral("- all -"));
    else
        WantedComboBox->addItems(List);
    WantedComboBox->setCurrentIndex(0);
}

void TDXSpotsPanel::ShowSpotsChanged()
{
    if (!FDXSpots)
        return;
    MI10->setChecked(FDXSpots->ShowSpots().Contains(TShowSpot::showCleanComments));
    MI11->setChecked(FDXSpots->ShowSpots().Contains(TShowSpot::hideAwardSpots));
    // ShowRows hands the clean-comments option to the model, so the table shows a change only
    // after a refill.
    ScheduleRefill();
}

// Keeps one rule for the buttons: either All is down alone, or at least one band is down and All
// is up. Several bands may be down together.
void TDXSpotsPanel::BandButtonClick(QToolButton* Button)
{
    // Puts the selection on the first row, which exists even in an empty table. ShowRows does not
    // follow a spot from there, so the selection stays on top after the filter changes.
    DXSpotsGrid->setCurrentIndex(Model->index(0, 0));
    if (Button == BandButtonAll) {
        if (BandButtonAll->isChecked())
            for (QToolButton* b : BandButtons)
                b->setChecked(false);
    } else if (Button->isChecked()) {
        BandButtonAll->setChecked(false);
    }
    // Covers two cases: the last band was released, or All was clicked while it was already down.
    // In both All goes down again.
    if (std::none_of(std::begin(BandButtons), std::end(BandButtons), [](QToolButton* b) { return b->isChecked(); }))
        BandButtonAll->setChecked(true);
    ApplyBandFilter();
    Refill();
}

// Rebuilds the filter from the button states alone, so it must run after BandButtonClick has put
// them in order.
void TDXSpotsPanel::ApplyBandFilter()
{
    if (!FDXSpots)
        return;
    TBandFilter& filter = FDXSpots->DXSpotFilter.FilterBand;
    filter.Clear();
    // All bands is an entry of its own in the set, bdAll, and not the sum of the eleven bands.
    if (BandButtonAll->isChecked()) {
        filter.Include(TBand::bdAll);
        return;
    }
    // The index is the distance from bd160: the button at 2, 60m, gives the TBand value two above
    // it.
    for (int i = 0; i < 11; ++i)
        if (BandButtons[i]->isChecked())
            filter.Include(TBand(int(TBand::bd160) + i));
}

void TDXSpotsPanel::ModeButtonClick(QToolButton* Button)
{
    QToolButton* const modes[3] = {ModeButtonCW, ModeButtonSSB, ModeButtonDigi};
    const TModeType types[3] = {TModeType::mtCW, TModeType::mtPhone, TModeType::mtDigital};
    TModeFilter filter{TModeType::mtAll};
    if (Button == ModeButtonAll) {
        if (!ModeButtonAll->isChecked())
            return Refill();
        for (QToolButton* b : modes)
            b->setChecked(false);
    } else if (std::any_of(std::begin(modes), std::end(modes), [](QToolButton* b) { return b->isChecked(); })) {
        ModeButtonAll->setChecked(false);
        // Drops mtAll before the single modes go in. With CW and DIGI down, the filter ends up
        // with mtCW and mtDigital.
        filter.Clear();
        for (int i = 0; i < 3; ++i)
            if (modes[i]->isChecked())
                filter.Include(types[i]);
    } else {
        // The last mode button was released, so All takes over, and the filter still holds the
        // mtAll it started with.
        ModeButtonAll->setChecked(true);
    }
    if (FDXSpots)
        FDXSpots->DXSpotFilter.FilterMode = filter;
    Refill();
}

// Follows the rule of BandButtonClick, with the Ctry button as a further choice: All releases it
// together with the continents, and it can be down beside them.
void TDXSpotsPanel::ContButtonClick(QToolButton* Button)
{
    DXSpotsGrid->setCurrentIndex(Model->index(0, 0));
    if (Button == ContButtonAll) {
        if (ContButtonAll->isChecked()) {
            for (QToolButton* b : ContButtons)
                b->setChecked(false);
            OutsideContButton->setChecked(false);
        }
    } else if (Button->isChecked()) {
        ContButtonAll->setChecked(false);
    }
    // Ctry alone is enough to keep All up, although it stands for no continent.
    const bool any = OutsideContButton->isChecked()
                     || std::any_of(std::begin(ContButtons), std::end(ContButtons),
                                    [](QToolButton* b) { return b->isChecked(); });
    if (!any)
        ContButtonAll->setChecked(true);
    ApplyContinentFilter();
    Refill();
}

void TDXSpotsPanel::ApplyContinentFilter()
{
    if (!FDXSpots)
        return;
    TDXSpotFilter& f = FDXSpots->DXSpotFilter;
    f.FilterContinent.Clear();
    f.FilterOutsideMyCountry = OutsideContButton->isChecked();
    // With only Ctry down the loop below adds nothing: the continent set stays empty and the flag
    // set above carries the choice.
    if (ContButtonAll->isChecked()) {
        f.FilterContinent.Include(TContinent::coAll);
        return;
    }
    for (int i = 0; i < 6; ++i)
        if (ContButtons[i]->isChecked())
            f.FilterContinent.Include(TContinent(int(TContinent::coAF) + i));
}

// Sets buttons and filters side by side. Changing the buttons from code does not run their click
// handlers, so the filters have to be written here, and one Refill at the end covers them all.
void TDXSpotsPanel::ResetButtonClick()
{
    for (QToolButton* b : BandButtons)
        b->setChecked(false);
    for (QToolButton* b : {ModeButtonCW, ModeButtonSSB, ModeButtonDigi, OutsideContButton})
        b->setChecked(false);
    for (QToolButton* b : ContButtons)
        b->setChecked(false);
    for (QToolButton* b : {BandButtonAll, ModeButtonAll, ContButtonAll})
        b->setChecked(true);
    {
        // Without the block, toggled would run its handler and refill the table while the other
        // filters still hold their old values. The braces end the block before the filters are
        // reset.
        const QSignalBlocker block(WantedCheckBox);
        WantedCheckBox->setChecked(false);
    }
    if (FDXSpots) {
        FDXSpots->DXSpotFilter.FilterBand = TBandFilter{TBand::bdAll};
        FDXSpots->DXSpotFilter.FilterMode = TModeFilter{TModeType::mtAll};
        FDXSpots->DXSpotFilter.FilterContinent = TContinentFilter{TContinent::coAll};
        FDXSpots->DXSpotFilter.FilterOutsideMyCountry = false;
        FDXSpots->WantedFilter = false;
    }
    Refill();
}

void TDXSpotsPanel::SendCurrent(bool ToVFOA, bool ToVFOB) { SendSpot(CurrentSpot(), ToVFOA, ToVFOB); }

void TDXSpotsPanel::SendMenuSpot(bool ToVFOA, bool ToVFOB)
{
    // Takes the spot the menu was opened on, even if the rows have changed since, and the current
    // row when none is remembered.
    SendSpot(FMenuSpot != 0 ? FMenuSpot : CurrentSpot(), ToVFOA, ToVFOB);
}

void TDXSpotsPanel::SendSpot(uint16_t ID, bool ToVFOA, bool ToVFOB)
{
    // A double click or Enter on the row of an empty list arrives here with ID 0 and sends
    // nothing.
    if (ID != 0 && FDXSpots)
        FDXSpots->SendSpotToTransceiver(ID, ToVFOA, ToVFOB);
}

void TDXSpotsPanel::AutoSizeColumns()
{
    const QFontMetrics fm(DXSpotsGrid->font());
    // Stops before the state column, which leaves the two hidden columns alone.
    for (int c = 0; c < TDXSpotsModel::kStateColumn; ++c) {
        // Starting from the heading keeps a column from getting narrower than it; the two extra
        // digits leave some room beside the text.
        int widest = fm.horizontalAdvance(Model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() + "88");
        for (int r = 0; r < Model->rowCount(); ++r)
            widest = std::max(widest, fm.horizontalAdvance(Model->Cell(r, c) + "88"));
        DXSpotsGrid->setColumnWidth(c, widest + 4);
    }
}

// Returning true keeps an event from the grid. That happens for Delete and for the release of
// Enter, while the press of Enter and the focus changes are noted here and still reach the grid.
bool TDXSpotsPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DXSpotsGrid) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Delete) {
                // Ctrl+Delete passes true for FromBandmap, plain Delete passes false.
                RemoveCurrent(key->modifiers() & Qt::ControlModifier);
                return true;
            }
            // A top-row selection follows the newest spot: the release tunes
            // the spot that was highlighted when the key went down.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()) {
                FEnterSpot = CurrentSpot();
                FEnterDown = true;
            }
        } else if (event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            // A key held down sends repeated releases too; only the real one counts, so a long
            // press tunes once.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()) {
                // A release without its press in the grid, such as that of an Enter pressed while
                // another window had the focus, sends nothing.
                if (FEnterDown)
                    SendSpot(FEnterSpot, true, true);
                FEnterDown = false;
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            FShowNewest = false;
        } else if (event->type() == QEvent::FocusOut) {
            // The release will go to another widget, so the remembered press must not count for a
            // later one.
            FEnterDown = false;
            // An open menu is still work in the grid.
            FShowNewest = static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
        }
    }
    return QWidget::eventFilter(watched, event);
}

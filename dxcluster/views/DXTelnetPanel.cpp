/*
 * Shows cluster traffic as a console, with a command box above it and an information bar on a spot
 * below. Lines arrive through callbacks that SetDXSpots hangs on the engine: AddLine puts each in
 * the model, keeps the row count within a cap and fills the bar. Without the focus, the console
 * moves to the newest line, but while the operator aims at a row that move waits and the rows in
 * sight stay put. Commands go out through OnSendToTelnet; a row goes back to the engine by its
 * call for a lookup, or by its spot ID to tune the transceiver.
 */
#include "dxcluster/views/DXTelnetPanel.h"

#include "dxcluster/DXSpots.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "widgets/RCLabel.h"
#include "widgets/RCPanel.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSaveFile>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kBarGrey(56, 56, 56);
const QColor kSelection(38, 90, 113);
const QColor kInfoBlue(131, 219, 252);
const QColor kInfoLilac(102, 153, 255);
// Where the long path goes once the own locator is set (File > Settings > General).
const QString kNoLocatorHint = QStringLiteral("My locator not set");
// The information bar: its fields' margins around the text, the row's
// above and below them, and the gap between two fields.
const QMargins kInfoMargins(4, 3, 2, 2);
constexpr int kInfoRowMargin = 1;
constexpr int kInfoSpacing = 2;

// The state colour stays on a selected row; the selection shows only
// while the console has the focus.
class TConsoleDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class fills the option from the model first; the changes after it would be
    // overwritten if they came earlier.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor fg = index.data(Qt::ForegroundRole).value<QColor>();
        // A selected row is drawn with HighlightedText, so giving that role the row's own colour
        // keeps, say, a yellow "W" line yellow on the selection bar.
        option->palette.setColor(QPalette::HighlightedText, fg);
        if (!(option->widget && option->widget->hasFocus()))
            option->state &= ~QStyle::State_Selected;
        // Drops the focus rectangle, which would otherwise frame the current row.
        option->state &= ~QStyle::State_HasFocus;
    }
};

// A plain child widget does not paint its Window colour unless autoFillBackground is on, so both
// settings are needed.
void Fill(QWidget* w, const QColor& c)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

} // namespace

// --- Model ---------------------------------------------------------------------

int TDXTelnetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant TDXTelnetModel::data(const QModelIndex& index, int role) const
{
    // The row check matters as well as isValid: an index kept from before a removal can point past
    // the end, and At would then read outside the rows.
    if (!index.isValid() || index.row() >= Count())
        return {};
    const Row& r = At(index.row());
    switch (role) {
    case Qt::DisplayRole: return r.Text;
    case Qt::ForegroundRole: return StateColor(r.State);
    case DXRole: return r.DX;
    case CallRole: return r.Call;
    case StateRole: return r.State;
    case IDRole: return int(r.ID);
    default: return {};
    }
}

// The position is worked out before the insert, because Count() changes with it. The begin and end
// calls must enclose the change so that the view and its selection move their indexes along with
// the rows.
void TDXTelnetModel::Add(Row Value, bool OnTop)
{
    const int at = OnTop ? 0 : Count();
    beginInsertRows({}, at, at);
    if (OnTop)
        FRows.push_front(std::move(Value));
    else
        FRows.push_back(std::move(Value));
    endInsertRows();
}

void TDXTelnetModel::RemoveFront(int N)
{
    // Asking for more than there is empties the list: with 5 rows and N = 8, rows 0 to 4 go. Zero
    // or a negative N must return here, since beginRemoveRows needs a last row not before the
    // first.
    N = std::min(N, Count());
    if (N <= 0)
        return;
    beginRemoveRows({}, 0, N - 1);
    FRows.erase(FRows.begin(), FRows.begin() + N);
    endRemoveRows();
}

void TDXTelnetModel::RemoveBack(int N)
{
    N = std::min(N, Count());
    if (N <= 0)
        return;
    // With 10 rows and N = 3 this announces rows 7 to 9. The range is inclusive and is computed
    // while the old count still holds.
    beginRemoveRows({}, Count() - N, Count() - 1);
    FRows.erase(FRows.end() - N, FRows.end());
    endRemoveRows();
}

void TDXTelnetModel::Clear()
{
    // A reset makes the view drop its current row and selection without a currentRowChanged
    // signal, so SelectRow does not run for it.
    beginResetModel();
    FRows.clear();
    endResetModel();
}

// The whole code is compared, so "LW" cannot be taken for "L" or "W". An empty or unknown code
// gets the same silver as the console's normal text.
QColor TDXTelnetModel::StateColor(const QString& State)
{
    if (State == QLatin1String("LW"))
        return QColor(0, 255, 255);
    if (State == QLatin1String("L"))
        return QColor(0, 255, 153);
    if (State == QLatin1String("W"))
        return QColor(255, 255, 153);
    if (State == QLatin1String("B"))
        return QColor(128, 128, 128);
    return QColor(192, 192, 192);
}

// --- Panel ------------------------------------------------------------------------

TDXTelnetPanel::TDXTelnetPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DXTelnetPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    CommandPanel = new QWidget(this);
    CommandPanel->setObjectName(QStringLiteral("CommandPanel"));

    Fill(CommandPanel, kBarGrey);
    auto* commands = new QHBoxLayout(CommandPanel);
    commands->setContentsMargins(1, 1, 1, 1);
    commands->setSpacing(1);
    DXCSendEdit = new QComboBox(CommandPanel);
    DXCSendEdit->setObjectName(QStringLiteral("DXCSendEdit"));
    DXCSendEdit->setEditable(true);
    // Enter must not add entries by itself, because SendCommand decides what is kept in the
    // history and in which order.
    DXCSendEdit->setInsertPolicy(QComboBox::NoInsert);
    DXCSendEdit->setMaxCount(kMaxHistory);
    // Up to its design width, narrower beside the radio in the wide view.
    DXCSendEdit->setMinimumWidth(120);
    DXCSendEdit->setMaximumWidth(723);
    DXCSendEdit->setStyleSheet(QStringLiteral("QComboBox { background: black; color: silver; }"));
    DXCSendEdit->installEventFilter(this);
    // The box and its line edit are separate objects and either can receive the key press, so the
    // filter watches both.
    DXCSendEdit->lineEdit()->installEventFilter(this);
    commands->addWidget(DXCSendEdit, 1);
    // The buttons are 72 x 22 or as large as their captions in this font
    // need (the style's frame around the text).
    auto button = [&](const char* name) {
        auto* b = new QToolButton(CommandPanel);
        b->setObjectName(QLatin1String(name));
        const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        const QFontMetrics fm = b->fontMetrics();
        const int text = std::max(fm.horizontalAdvance(QStringLiteral("Disconnect")),
                                  fm.horizontalAdvance(QStringLiteral("Connect")));
        // With a caption 80 pixels wide and a frame of 1, the width is 80 + 2 * 2 = 84; a caption
        // of 60 stays at 72. Both captions are measured, so the button keeps its size when its
        // text changes between them.
        b->setFixedSize(std::max(72, text + 2 * (frame + 1)), std::max(22, fm.height() + 2 * frame));
        return b;
    };
    CommandButton1 = button("CommandButton1");
    // The bar's height is the button's plus the 1 pixel margins above and below, so the first
    // button has to exist before this line.
    CommandPanel->setFixedHeight(CommandButton1->height() + 2);
    CommandButton2 = button("CommandButton2");
    CommandButton3 = button("CommandButton3");
    ConnectButton = button("ConnectButton");
    for (QToolButton* b : {CommandButton1, CommandButton2, CommandButton3})
        commands->addWidget(b);
    commands->addStretch(1);
    commands->addWidget(ConnectButton);
    layout->addWidget(CommandPanel);

    Model = new TDXTelnetModel(this);
    TelnetStringGrid = new QListView(this);
    TelnetStringGrid->setObjectName(QStringLiteral("TelnetStringGrid"));
    TelnetStringGrid->setModel(Model);
    TelnetStringGrid->setItemDelegate(new TConsoleDelegate(TelnetStringGrid));
    // Lets the view measure one row and use that height for the others, which keeps a long console
    // quick to lay out. It holds only as long as the rows share one font and one line each.
    TelnetStringGrid->setUniformItemSizes(true);
    TelnetStringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TelnetStringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    TelnetStringGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TelnetStringGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(9);
    TelnetStringGrid->setFont(mono);
    QPalette pal = TelnetStringGrid->palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, QColor(192, 192, 192));
    pal.setColor(QPalette::Highlight, kSelection);
    TelnetStringGrid->setPalette(pal);
    TelnetStringGrid->installEventFilter(this);
    // A line under the pointer is a whole row, so it can be kept in place.
    TelnetStringGrid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // What the hold runs to catch up with lines that came meanwhile. With the focus in the console
    // the operator is moving through the rows, so the current row is left alone.
    FAim = new TAimHold(TelnetStringGrid, [this] {
        if (!TelnetStringGrid->hasFocus())
            FollowNewest();
    });
    layout->addWidget(TelnetStringGrid, 1);

    auto* panel3 = new QWidget(this);
    panel3->setObjectName(QStringLiteral("Panel3"));
    Fill(panel3, kBarGrey);
    // Side by side in a row: the first gives way when the pane is narrow, so
    // none falls off its end.
    auto* infoRow = new QHBoxLayout(panel3);
    infoRow->setContentsMargins(0, kInfoRowMargin, 0, kInfoRowMargin);
    infoRow->setSpacing(kInfoSpacing);
    QFont infoFont = mono;
    infoFont.setPointSize(8);
    const QFontMetrics info(infoFont);
    // Each field is as high as its font's line, and as wide as its design
    // gives it or its longest text needs: another desktop's font is taller
    // or wider.
    const int fieldHeight = info.height() + kInfoMargins.top() + kInfoMargins.bottom();
    // Makes one black field of the bar and hands back its panel and label through the references.
    // A design width of 0 marks the field that stretches; the others get a fixed width, which
    // sizeHint later reads back as their minimum width.
    auto field = [&](widgets::TRCPanel*& panel, widgets::TRCLabel*& label, int designWidth,
                     const QStringList& longest, const QColor& c) {
        panel = new widgets::TRCPanel(panel3);
        panel->SetColor(Qt::black);
        panel->SetBevelOuter(widgets::TBevelCut::bvNone);
        panel->setFixedHeight(fieldHeight);
        auto* inside = new QHBoxLayout(panel);
        inside->setContentsMargins(kInfoMargins);
        label = new widgets::TRCLabel(panel);
        label->setFont(infoFont);
        label->SetFontColor(c);
        // "Tristan da Cunha & Gough" shows its "&".
        label->SetShowAccelChar(false);
        inside->addWidget(label);
        if (designWidth > 0) {
            int text = 0;
            for (const QString& t : longest)
                text = std::max(text, info.horizontalAdvance(t));
            // The side margins add 4 + 2 = 6, so for a design width of 45 a text of 30 leaves the
            // field at 45, while a text of 50 widens it to 56.
            panel->setFixedWidth(std::max(designWidth, text + kInfoMargins.left() + kInfoMargins.right()));
            infoRow->addWidget(panel);
        } else {
            panel->setMinimumWidth(100);
            panel->setMaximumWidth(723);
            infoRow->addWidget(panel, 1);
        }
    };
    field(DXInfoPanel1, DXInfoLabel1, 0, {}, kInfoBlue);
    field(RCPanel1, DXInfoLabel2, 45, {QStringLiteral("CQ40")}, kInfoLilac);
    field(RCPanel2, DXInfoLabel3, 67, {QStringLiteral("20037 km"), QStringLiteral("12450 mi")}, kInfoLilac);
    field(RCPanel3, DXInfoLabel4, 36, {QStringLiteral("359\u00b0")}, kInfoLilac);
    // Both texts this field can hold are measured, the long path and the hint shown in its place.
    field(RCPanel4, DXInfoLabel5, 138, {QStringLiteral("LP: 20037 km 359\u00b0"), kNoLocatorHint}, kInfoLilac);
    panel3->setFixedHeight(fieldHeight + 2 * kInfoRowMargin);
    infoRow->addStretch(0);
    layout->addWidget(panel3);

    PopupMenuDXCluster = new QMenu(this);
    MI1 = PopupMenuDXCluster->addAction(QStringLiteral("Clear"));
    MI2 = PopupMenuDXCluster->addAction(QStringLiteral("Clear all"));
    MI3 = PopupMenuDXCluster->addAction(QStringLiteral("Save to file..."));
    MI4 = PopupMenuDXCluster->addAction(QStringLiteral("Copy to clipboard"));
    // "Clear" only cuts the console down to the line limit; "Clear all" is the entry that empties
    // it.
    connect(MI1, &QAction::triggered, this, [this] { Trim(); });
    connect(MI2, &QAction::triggered, this, [this] { ClearAll(); });
    connect(MI3, &QAction::triggered, this, [this] { SaveToFileClick(); });
    connect(MI4, &QAction::triggered, this, [this] { CopyToClipboard(); });
    // Lines that come in while the menu is open must not move the rows beneath it.
    FAim->HoldWhileOpen(PopupMenuDXCluster);
    connect(TelnetStringGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenuDXCluster->popup(TelnetStringGrid->viewport()->mapToGlobal(p)); });
    // Connected after setModel, which gives the view a new selection model. The FFollowing test
    // tells the operator's moves from the panel's own: without it, following the traffic would ask
    // the engine for a lookup each time.
    connect(TelnetStringGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!FFollowing)
                    SelectRow(current.row());
            });
    connect(TelnetStringGrid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { SendRowToTransceiver(index.row()); });
}

// The engine's callbacks capture this panel, so they must be gone before it is. The engine
// therefore has to outlive the panel, or be unbound with SetDXSpots(nullptr) first.
TDXTelnetPanel::~TDXTelnetPanel() { Unbind(); }

// Only the width is raised, to the larger of a full console line and the information bar; the 0
// leaves the height to the layout. The line's width counts the scroll bar, which is always shown,
// and the frame on both sides.
QSize TDXTelnetPanel::sizeHint() const
{
    const int line = TelnetStringGrid->fontMetrics().horizontalAdvance(QString(kLineColumns, u'0')) + 8
                     + TelnetStringGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                     + 2 * TelnetStringGrid->frameWidth();
    // The information bar with a country line of kInfoColumns beside the
    // fields of fixed width.
    int info = DXInfoLabel1->fontMetrics().horizontalAdvance(QString(kInfoColumns, u'0')) + kInfoMargins.left()
               + kInfoMargins.right();
    for (const widgets::TRCPanel* p : {RCPanel1, RCPanel2, RCPanel3, RCPanel4})
        info += kInfoSpacing + p->minimumWidth();
    return QWidget::sizeHint().expandedTo(QSize(std::max(line, info), 0));
}

void TDXTelnetPanel::Unbind()
{
    if (!FDXSpots)
        return;
    FDXSpots->OnDXSpotLookup = nullptr;
    FDXSpots->OnTelnetCleanup = nullptr;
    FDXSpots->OnUpdateTelnetGrid = nullptr;
}

QStringList TDXTelnetPanel::ClusterCommands() const
{
    QStringList out;
    for (int i = 0; i < DXCSendEdit->count(); ++i)
        out << DXCSendEdit->itemText(i);
    return out;
}

// Replacing the items would wipe or replace what the operator is typing, so the text is saved and
// put back. Entries beyond the first kMaxHistory are dropped.
void TDXTelnetPanel::SetClusterCommands(const QStringList& Value)
{
    const QString typed = DXCSendEdit->currentText();
    DXCSendEdit->clear();
    DXCSendEdit->addItems(Value.mid(0, kMaxHistory));
    DXCSendEdit->setEditText(typed);
}

void TDXTelnetPanel::SetCommand1Action(QAction* Value) { CommandButton1->setDefaultAction(Value); }
void TDXTelnetPanel::SetCommand2Action(QAction* Value) { CommandButton2->setDefaultAction(Value); }
void TDXTelnetPanel::SetCommand3Action(QAction* Value) { CommandButton3->setDefaultAction(Value); }
void TDXTelnetPanel::SetDXClusterConnectAction(QAction* Value) { ConnectButton->setDefaultAction(Value); }

void TDXTelnetPanel::SetDXSpots(TDXSpots* Value)
{
    // The old engine must lose its callbacks before the pointer to it is replaced. Passing the
    // same engine again just sets them anew, and null leaves the panel unbound.
    if (FDXSpots != Value)
        Unbind();
    FDXSpots = Value;
    if (!FDXSpots)
        return;
    FDXSpots->OnDXSpotLookup = [this](const TDXSpot& s) { ShowSpotInfo(s); };
    FDXSpots->OnTelnetCleanup = [this] { Trim(); };
    FDXSpots->OnUpdateTelnetGrid = [this](const QString& line, const TDXSpot& s) { AddLine(line, s); };
}

// A configured limit of 0 or less, or no engine, falls back to the hard limit.
int TDXTelnetPanel::LineLimit() const
{
    const int configured = FDXSpots ? FDXSpots->MaxTelnetSpots : 0;
    return configured > 0 ? configured : kHardLineLimit;
}

// The order matters: the top row is noted before the model changes, then the row is added and the
// surplus removed, and only then is the view put back, by the sum of both shifts.
void TDXTelnetPanel::AddLine(const QString& ALine, const TDXSpot& ADXSpot)
{
    TDXTelnetModel::Row row;
    row.DX = ADXSpot.Call().isEmpty() ? QString() : QStringLiteral("DX");
    row.Call = ADXSpot.Call();
    // Both flags together are tested first, or a wanted spot already logged would end as plain
    // "L". A beacon shows as "B" only when it is neither logged nor wanted.
    if (ADXSpot.IsLogged && ADXSpot.IsWanted)
        row.State = QStringLiteral("LW");
    else if (ADXSpot.IsLogged)
        row.State = QStringLiteral("L");
    else if (ADXSpot.IsWanted)
        row.State = QStringLiteral("W");
    else if (ADXSpot.IsBeacon)
        row.State = QStringLiteral("B");
    row.ID = ADXSpot.ID;
    // Drawn as it is: an "&" shows once.
    row.Text = ALine;
    const bool onTop = FDXSpots && FDXSpots->NewestSpotsFirst;
    const int top = HeldTop();
    Model->Add(std::move(row), onTop);
    // How far the rows in sight move down: 1 for a line added above them, 0 for one added below.
    int shift = onTop ? 1 : 0;

    // Skimmer traffic must not grow the console without end between cleanups.
    const int cap = std::max(LineLimit(), kHardLineLimit);
    if (Model->Count() > cap) {
        if (onTop) {
            Model->RemoveBack(Model->Count() - cap);
        } else {
            // Rows dropped from the front pull the others up: newest at the bottom and one line
            // over the cap gives a shift of 0 - 1 = -1. Rows dropped from the back move nothing
            // above them.
            shift -= Model->Count() - cap;
            Model->RemoveFront(Model->Count() - cap);
        }
    }
    KeepStill(top, shift);

    if (!TelnetStringGrid->hasFocus()) {
        if (FAim->Held())
            FAim->Defer();
        else
            FollowNewest();
    }
    // The bar shows each new line's spot, even while the rows are held or the console has the
    // focus.
    ShowSpotInfo(ADXSpot);
}

void TDXTelnetPanel::FollowNewest()
{
    // The row follows at once; the view hears of it once per burst,
    // since a view told per line lays out all its rows each time.
    const bool onTop = FDXSpots && FDXSpots->NewestSpotsFirst;
    const QModelIndex newest = Model->index(onTop ? 0 : Model->Count() - 1);
    FFollowing = true;
    {
        // With the selection model's signals blocked, the view does no work per line and the
        // panel's own handler does not start a lookup.
        const QSignalBlocker quiet(TelnetStringGrid->selectionModel());
        TelnetStringGrid->selectionModel()->setCurrentIndex(newest, QItemSelectionModel::ClearAndSelect);
    }
    FFollowing = false;
    FFollow.Request();
}

// The focus and the hold are tested again, as either can have changed between the request and this
// call.
void TDXTelnetPanel::Follow()
{
    if (TelnetStringGrid->hasFocus())
        return;
    if (FAim->Held()) {
        FAim->Defer(); // the pointer came after the line
        return;
    }
    // The view learns the row it missed (its keyboard focus starts there).
    const QModelIndex current = TelnetStringGrid->currentIndex();
    FFollowing = true;
    TelnetStringGrid->setCurrentIndex(current);
    FFollowing = false;
    TelnetStringGrid->scrollTo(current);
    // The row changed while signals were blocked, so nothing has told the view to repaint the old
    // and new selection.
    TelnetStringGrid->viewport()->update();
}

// The first row in sight while the rows are held, else -1, which makes KeepStill do nothing. An
// empty spot at the corner also gives -1, from the invalid index.
int TDXTelnetPanel::HeldTop() const
{
    return FAim->Held() ? TelnetStringGrid->indexAt(QPoint(0, 0)).row() : -1;
}

// Scrolls so that the row that was first in sight is first again. With row 40 on top and one line
// added above it, that row is now 41. If the row itself was removed, as with Top 2 and Shift -5,
// the clamp gives row 0, the nearest one left.
void TDXTelnetPanel::KeepStill(int Top, int Shift)
{
    if (Top < 0 || Shift == 0 || Model->Count() == 0)
        return;
    const int row = std::clamp(Top + Shift, 0, Model->Count() - 1);
    TelnetStringGrid->scrollTo(Model->index(row), QAbstractItemView::PositionAtTop);
}

void TDXTelnetPanel::ShowSpotInfo(const TDXSpot& ADXSpot)
{
    // Without a prefix there is no country to show, and all five fields are emptied so that the
    // previous spot's data does not stay.
    if (ADXSpot.Prefix.isEmpty()) {
        for (widgets::TRCLabel* l : {DXInfoLabel1, DXInfoLabel2, DXInfoLabel3, DXInfoLabel4, DXInfoLabel5})
            l->clear();
        return;
    }
    const TRangeUnit unit = FDXSpots ? FDXSpots->RangeUnit() : TRangeUnit::ruKM;
    // One arg call with all three texts fills the places in a single pass, so a "%1" inside a name
    // would not be taken for a placeholder.
    DXInfoLabel1->setText(QStringLiteral("%1 %2 %3").arg(ADXSpot.Prefix, ADXSpot.CountryName, ADXSpot.CountryRegion));
    DXInfoLabel2->setText(QStringLiteral("CQ%1").arg(ADXSpot.CQZone));
    DXInfoLabel3->setText(ADXSpot.GetDistanceSP(unit));
    DXInfoLabel4->setText(ADXSpot.GetBearing(0));
    if (ADXSpot.HasPath)
        DXInfoLabel5->setText(QStringLiteral("LP: %1 %2").arg(ADXSpot.GetDistanceLP(unit), ADXSpot.GetBearing(1)));
    else if (FDXSpots && !FDXSpots->MyPositionKnown())
        DXInfoLabel5->setText(kNoLocatorHint);
    else
        DXInfoLabel5->clear();
}

// Asks the engine about the row's call and does not touch the bar itself: ShowSpotInfo is bound to
// the engine's lookup notice. The row may be -1 when no row is current.
void TDXTelnetPanel::SelectRow(int Row)
{
    FSelectedRow = Row;
    if (Row < 0 || Row >= Model->Count() || !FDXSpots)
        return;
    FDXSpots->DXSpotLookup(Model->At(Row).Call);
}

void TDXTelnetPanel::SendRowToTransceiver(int Row)
{
    if (Row < 0 || Row >= Model->Count() || !FDXSpots)
        return;
    const uint16_t id = Model->At(Row).ID;
    // An ID of 0 means the line carries no spot, so a double click or Enter on it does nothing.
    if (id != 0)
        FDXSpots->SendSpotToTransceiver(id, true, true);
}

// The text is sent first, as typed and even when empty, and the box is cleared. Whether it also
// enters the history is decided afterwards.
void TDXTelnetPanel::SendCommand()
{
    const QString text = DXCSendEdit->currentText();
    Raise(OnSendToTelnet, text);
    DXCSendEdit->setEditText(QString());
    const QString lower = text.toLower();
    // Spots and announcements are one-off texts and are not kept: "DX 14025 ..." is sent but not
    // remembered, while "sh/dx" is. The test is on lower case, so the way it was typed does not
    // matter.
    if (text.isEmpty() || lower.startsWith(QLatin1String("dx ")) || lower.startsWith(QLatin1String("d "))
        || lower.startsWith(QLatin1String("ann")))
        return;
    QStringList history = ClusterCommands();
    // Removing the same text first moves a repeated command to the top instead of listing it
    // twice. The comparison is case sensitive, so "SH/DX" and "sh/dx" are two entries.
    history.removeAll(text);
    // Leaves room for the new entry, so the list ends with at most kMaxHistory.
    if (history.size() > kMaxHistory - 1)
        history.removeLast();
    history.prepend(text);
    DXCSendEdit->clear();
    DXCSendEdit->addItems(history);
    // Filling an empty box makes its first item current and shows it, so the edit line is cleared
    // once more.
    DXCSendEdit->setEditText(QString());
}

// Removes the oldest lines beyond the limit: with 620 lines and a limit of 500, 120 go. Newest
// first, they leave from the bottom and the rows above keep their place; otherwise they leave from
// the top, and a held row 130 becomes row 10 and is scrolled back to where it was.
void TDXTelnetPanel::Trim()
{
    const int limit = LineLimit();
    const int excess = Model->Count() - limit;
    if (excess > 0) {
        if (FDXSpots && FDXSpots->NewestSpotsFirst) {
            Model->RemoveBack(excess);
        } else {
            const int top = HeldTop();
            Model->RemoveFront(excess);
            KeepStill(top, -excess);
        }
    }
    FSelectedRow = -1;
}

void TDXTelnetPanel::ClearAll()
{
    Model->Clear();
    FSelectedRow = -1;
}

QString TDXTelnetPanel::ClipboardText() const
{
    QString text;
    // Each line, the last included, ends in CR LF, whatever the platform.
    for (int i = 0; i < Model->Count(); ++i)
        text += Model->At(i).Text + QStringLiteral("\r\n");
    return text;
}

void TDXTelnetPanel::CopyToClipboard()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(ClipboardText());
}

// QSaveFile writes to a temporary file and puts it in place of the target only on commit, so a
// failed write leaves an existing file as it was. The return value tells whether the file was
// stored; on failure the operator has already seen a message.
bool TDXTelnetPanel::SaveToFile(const QString& Path)
{
    QSaveFile file(Path);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Text);
    // The first failed write ends the loop, and commit is then skipped. Text mode turns the "\n"
    // into the platform's line ending.
    for (int i = 0; ok && i < Model->Count(); ++i)
        ok = file.write((Model->At(i).Text + u'\n').toUtf8()) >= 0;
    ok = ok && file.commit();
    if (!ok)
        platform::ShowMessage(platform::MsgType::Warning,
                              QStringLiteral("The console could not be saved to %1.\n%2").arg(Path, file.errorString()),
                              platform::mbOK, this);
    return ok;
}

void TDXTelnetPanel::SaveToFileClick()
{
    platform::TSaveFileRequest request;
    request.Title = QStringLiteral("Save to file");
    request.Folder = QDir::currentPath();
    request.Filter = QStringLiteral("Text Files (*.txt)");
    request.DefaultSuffix = QStringLiteral("txt");
    const QString path = platform::GetSaveFileName(request, this);
    // An empty path means no file was chosen, and nothing is written or reported.
    if (!path.isEmpty())
        SaveToFile(path);
}

// Enter in the command box sends on the key press, but in the console the row is tuned on the
// key's release. Returning true ends the event here, so neither the box nor the list handles that
// Enter as well; other keys go on as usual.
bool TDXTelnetPanel::eventFilter(QObject* watched, QEvent* event)
{
    const bool box = watched == DXCSendEdit || watched == DXCSendEdit->lineEdit();
    if (box && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            SendCommand();
            return true;
        }
    } else if (watched == TelnetStringGrid && FGridKeys.Released(event)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            SendRowToTransceiver(TelnetStringGrid->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

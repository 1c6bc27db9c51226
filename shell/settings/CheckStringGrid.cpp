/*
 * Keeps a table of calls and bands in step with semicolon-separated text lines. Lines come in from
 * a file or a list, go through FillRow into cells, are edited by typing in column 0 or clicking
 * elsewhere, and are rebuilt from the cells by GetWantedList for SaveWantedList to write. The cell
 * texts are the only state: a band is marked by its own label and the last column by a dot. Row
 * numbers in the class's own methods start at 1 and RowCount() includes the header, while Qt's
 * rows start at 0, hence the shifts by one.
 */
#include "shell/settings/CheckStringGrid.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>

const QStringList TCheckStringGrid::BandLabels = {"160", "80", "60", "40", "30", "20",
                                                  "17",  "15", "12", "10", "6"};
// The semicolons on both sides are part of the match: a search for "60" alone would also hit
// "160", and "6" would hit "160" and "60". The order must stay that of BandLabels, since both are
// indexed by column - 1.
const QStringList TCheckStringGrid::BandPatterns = {";160;", ";80;", ";60;", ";40;", ";30;", ";20;",
                                                    ";17;",  ";15;", ";12;", ";10;", ";6;"};

namespace {

// Draws the "all" cell as a flat check box: "." checked, empty unchecked,
// anything else greyed.
class TAllCheckDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString text = index.data().toString();
        p->fillRect(option.rect, option.palette.base());
        QStyleOptionButton box;
        box.rect = option.rect.adjusted(4, 4, -4, -4);
        const int side = std::min(box.rect.width(), box.rect.height());
        box.rect.setSize({side, side});
        box.rect.moveCenter(option.rect.center());
        box.state = QStyle::State_Enabled;
        if (text == u'.')
            box.state |= QStyle::State_On;
        else if (text.isEmpty())
            box.state |= QStyle::State_Off;
        else
            box.state = QStyle::State_NoChange;
        QApplication::style()->drawControl(QStyle::CE_CheckBox, &box, p);
    }
};

// Only column 0 is typed in, and only what a call may hold.
class TCallDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, o, index));
        if (edit)
            QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& t) {
                // textEdited fires for typing but not for setText, so putting the filtered text
                // back does not call this handler again. setText moves the cursor to the end, so
                // its position is restored, limited to the new length because the filter may have
                // shortened the text.
                const QString f = TCheckStringGrid::FilterCallText(t);
                if (f != t) {
                    const int pos = edit->cursorPosition();
                    edit->setText(f);
                    edit->setCursorPosition(std::min<int>(pos, f.size()));
                }
            });
        return edit;
    }
};

} // namespace

TCheckStringGrid::TCheckStringGrid(QWidget* parent) : QTableWidget(parent)
{
    setColumnCount(13);
    QStringList header{QStringLiteral("Call")};
    header << BandLabels << QStringLiteral(" all");
    setHorizontalHeaderLabels(header);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setMinimumSectionSize(10);
    setColumnWidth(0, 78);
    for (int c = 1; c <= kAllColumn; ++c)
        setColumnWidth(c, 30);
    setItemDelegateForColumn(0, new TCallDelegate(this));
    setItemDelegateForColumn(kAllColumn, new TAllCheckDelegate(this));
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Eleven with the header, so ten data rows.
    SetRowCount(11);
}

// Upper-cases first, then drops all but A to Z, 0 to 9 and the slash: "dl1-abc/p" becomes
// "DL1ABC/P". LoadWantedList also uses it as a test, taking a call only if the filter leaves it
// unchanged.
QString TCheckStringGrid::FilterCallText(const QString& Text)
{
    QString out;
    for (QChar c : Text.toUpper())
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'/')
            out += c;
    return out;
}

void TCheckStringGrid::SetRowCount(int Count) { setRowCount(std::max(0, Count - 1)); }

QString TCheckStringGrid::Cell(int Column, int Row) const
{
    const QTableWidgetItem* it = item(Row - 1, Column);
    return it ? it->text() : QString();
}

void TCheckStringGrid::SetCell(int Column, int Row, const QString& Text)
{
    // Items are made on first use, so a cell never written has none and Cell() reads it as empty.
    // Flags and alignment are set only here, at creation; later calls change just the text.
    QTableWidgetItem* it = item(Row - 1, Column);
    if (!it) {
        it = new QTableWidgetItem;
        if (Column != 0)
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        else
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        if (Column != 0)
            it->setTextAlignment(Qt::AlignCenter);
        setItem(Row - 1, Column, it);
    }
    it->setText(Text);
}

void TCheckStringGrid::FillRow(int Row, QString Line, bool Convert)
{
    // Only matching bands are set below, so marks left from the row's former content must go
    // first.
    for (int c = 0; c <= kAllColumn; ++c)
        SetCell(c, Row, {});
    const int semis = int(Line.count(u';'));
    // Eleven semicolons mean a line without a field for 60 m. The loop finds the third semicolon,
    // the one after the 80 field, and a second one there makes an empty field: "K1ABC;160;80;40;"
    // becomes "K1ABC;160;80;;40;".
    if (Convert && semis == 11) {
        qsizetype at = -1;
        for (int n = 0; n < 3; ++n)
            at = Line.indexOf(u';', at + 1);
        Line.insert(at, u';');
    } else if (semis == 0) {
        // A bare call means wanted on every band, with or without Convert.
        Line += QStringLiteral(";160;80;60;40;30;20;17;15;12;10;6;");
        SetCell(kAllColumn, Row, QStringLiteral("."));
    }
    SetCell(0, Row, FilterCallText(Line.left(Line.indexOf(u';'))));
    int marked = 0;
    for (int c = 1; c <= kBands; ++c)
        if (Line.contains(BandPatterns[c - 1])) {
            SetCell(c, Row, BandLabels[c - 1]);
            ++marked;
        }
    if (Convert && marked == kBands)
        SetCell(kAllColumn, Row, QStringLiteral("."));
}

TCheckStringGrid::TLoadResult TCheckStringGrid::LoadWantedList(const QString& FilePath)
{
    TLoadResult result;
    // Shrinking keeps the items of the row that remains, so row 1 has to be emptied by hand.
    SetRowCount(2);
    for (int c = 0; c <= kAllColumn; ++c)
        SetCell(c, 1, {});
    QFile file(FilePath);
    if (!file.exists()) {
        AddRows(); // room for a first list
        return result;
    }
    QByteArray bytes;
    if (!file.open(QIODevice::ReadOnly)) {
        result.Whole = false;
        result.Problem = file.errorString();
        AddRows();
        return result;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.Whole = false;
        result.Problem = file.errorString();
    }
    // Bad bytes do not stop the load: what could be decoded still fills the grid, but Whole turns
    // false.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        result.Whole = false;
        result.Problem = QStringLiteral("the file is not UTF-8 text");
    }
    int row = 0;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // With no semicolon indexOf gives -1 and left(-1) returns the whole line, so a bare call
        // passes. Accepted are 0, 11 or 12 semicolons; a lower-case call is refused because the
        // filter would change it.
        const QString call = line.left(line.indexOf(u';'));
        // A line that the grid could not write back the same way is left
        // out, and the file is then not the grid's to overwrite.
        if (call.isEmpty() || FilterCallText(call) != call || line.count(u';') > 12
            || (line.count(u';') != 0 && line.count(u';') < 11)) {
            ++result.UnreadableLines;
            result.Whole = false;
            // The first reason is kept, so a decoding or read error is not hidden by the bad lines
            // that may follow from it.
            if (result.Problem.isEmpty())
                result.Problem = QStringLiteral("a line could not be read: %1").arg(line.left(40));
            continue;
        }
        ++row;
        // The first call goes into the row already there; each further one adds its own. Counting
        // accepted lines only leaves no gaps for refused ones.
        if (row > 1)
            SetRowCount(RowCount() + 1);
        FillRow(row, line, true);
    }
    AddRows();
    return result;
}

void TCheckStringGrid::SetWantedList(const QStringList& Lines)
{
    SetRowCount(2);
    for (int c = 0; c <= kAllColumn; ++c)
        SetCell(c, 1, {});
    int row = 0;
    for (const QString& line : Lines) {
        ++row;
        if (row > 1)
            SetRowCount(RowCount() + 1);
        FillRow(row, line, false);
    }
    AddRows();
}

// Changes the grid as well as reading it, as later rows with the same call are emptied on the way.
// Each line has the call and eleven band fields, blank ones included: a call on 160 alone gives
// the call, "160" and then bare semicolons up to twelve, a form LoadWantedList takes back.
QStringList TCheckStringGrid::GetWantedList()
{
    QStringList lines;
    for (int r = 1; r < RowCount(); ++r) {
        const QString call = Cell(0, r);
        if (call.isEmpty())
            continue;
        for (int later = r + 1; later < RowCount(); ++later)
            if (Cell(0, later) == call)
                for (int c = 0; c <= kAllColumn; ++c)
                    SetCell(c, later, {});
        QString line;
        for (int c = 0; c <= kBands; ++c)
            line += Cell(c, r) + u';';
        lines << line;
    }
    lines.sort();
    lines.removeDuplicates();
    return lines;
}

void TCheckStringGrid::AddRows() { SetRowCount(RowCount() + 10); }

void TCheckStringGrid::Clear()
{
    SetRowCount(2);
    for (int c = 0; c <= kAllColumn; ++c)
        SetCell(c, 1, {});
}

void TCheckStringGrid::RemoveRow()
{
    // currentRow() is -1 with nothing selected, which gives 0 here and ends the call. Row 1 is
    // emptied and never removed, so the grid keeps at least one data row.
    const int r = currentRow() + 1;
    if (r <= 0)
        return;
    if (r == 1 && RowCount() == 2) {
        for (int c = 0; c <= kAllColumn; ++c)
            SetCell(c, 1, {});
        return;
    }
    if (r == 1) {
        for (int c = 0; c <= kAllColumn; ++c)
            SetCell(c, 1, {});
        return;
    }
    removeRow(r - 1);
    // Selects the row that moved up, or the new last one: after removing row 5 of 5, RowCount() is
    // 5 and min(5, 4) - 1 gives index 3, the fourth row.
    setCurrentCell(std::min(r, RowCount() - 1) - 1, currentColumn());
}

void TCheckStringGrid::ClickCell(int Column, int Row)
{
    if (Row < 1 || Column <= 0)
        return;
    const QString text = Cell(Column, Row);
    if (Column <= kBands) {
        const QString& label = BandLabels[Column - 1];
        if (text.isEmpty())
            SetCell(Column, Row, label);
        else if (text == label)
            SetCell(Column, Row, {});
        return;
    }
    if (text.isEmpty())
        SetCell(Column, Row, QStringLiteral("."));
    else if (text == u'.')
        SetCell(Column, Row, {});
    // Read again after the toggle, so the bands follow the new state: all labels with the dot, all
    // blank without it.
    const bool all = Cell(Column, Row) == u'.';
    for (int c = 1; c <= kBands; ++c)
        SetCell(c, Row, all ? BandLabels[c - 1] : QString());
}

bool TCheckStringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (index.column() != 0)
        return false;
    return QTableWidget::edit(index, trigger, event);
}

void TCheckStringGrid::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first so that the clicked cell is already current, which RemoveRow
    // relies on, before its text is toggled.
    QTableWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || index.column() == 0)
        return;
    ClickCell(index.column(), index.row() + 1);
}

bool SaveWantedList(const QString& FilePath, const QStringList& Lines, QString* Why)
{
    QSaveFile file(FilePath);
    if (!file.open(QIODevice::WriteOnly)) {
        if (Why)
            *Why = file.errorString();
        return false;
    }
    for (const QString& line : Lines)
        file.write(line.toUtf8() + "\n");
    // Results of write() need no check of their own: QSaveFile remembers a failed write and
    // commit() then returns false, leaving the old file as it was.
    if (!file.commit()) {
        if (Why)
            *Why = file.errorString();
        return false;
    }
    return true;
}

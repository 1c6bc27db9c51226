// The wanted-calls grid: a call per row, the eleven bands it is wanted on,
// and an "all" check. It reads and writes the lines of wanted.dat, which the
// spot engine reads to mark spots of wanted calls.
#pragma once

#include <QStringList>
#include <QTableWidget>

class TCheckStringGrid : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int kBands = 11;
    static constexpr int kAllColumn = 12;
    static const QStringList BandLabels;   // column 1..11
    static const QStringList BandPatterns; // ";160;" .. ";6;"

    explicit TCheckStringGrid(QWidget* parent = nullptr);

    // How much of the file made it into the grid.
    struct TLoadResult {
        bool Whole = true;        // every line read
        int UnreadableLines = 0;  // lines left out
        QString Problem;          // why, for the page
    };
    // Empties the grid and fills it from the file; a missing file leaves
    // one empty row and counts as read whole.
    TLoadResult LoadWantedList(const QString& FilePath);
    // Sorted "%s;" x12 lines, one per call (the first row of a call wins,
    // later rows of it are emptied); the "all" column is not written.
    QStringList GetWantedList();
    // As the file reader, without the older eleven-";" form and without
    // the all-bands check.
    void SetWantedList(const QStringList& Lines);

    void AddRows();
    void Clear();
    void RemoveRow();

    // Grid text of a data row (1-based like the header row 0).
    QString Cell(int Column, int Row) const;
    void SetCell(int Column, int Row, const QString& Text);
    // A left click on a band or "all" cell, as the mouse does it.
    void ClickCell(int Column, int Row);
    // Data rows (the header row is the table's header, not a row).
    int RowCount() const { return rowCount() + 1; }

    // Keeps only what a call may hold, upper case.
    static QString FilterCallText(const QString& Text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // Only calls are typed in; a cell without an item would otherwise be
    // editable too.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    void FillRow(int Row, QString Line, bool Convert);
    void SetRowCount(int Count); // with the header row, as the page counts rows
};

// Writes lines through a temporary file that replaces the old one only when
// all of it is written; false and the reason otherwise.
bool SaveWantedList(const QString& FilePath, const QStringList& Lines, QString* Why = nullptr);

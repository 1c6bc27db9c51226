// The logbook as a grid: a header with the captions and an editable filter
// row, the QSO grid below, and a bar with the entity filter and the count.
// The engine chooses the QSOs and drives the grid through its five grid
// events; the rows are collected as they come and shown at once when the
// engine asks for the auto size, so a refill of 1000 rows is one reset.
// The columns fit the rows on screen at once and the rest in later turns
// of the event loop, so that a key in the call field never waits for the
// sizing of thousands of rows.
#pragma once

#include "logbook/LogInterface.h"
#include "widgets/OwnKeyPress.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QTimer;
class QTableView;
class QTableWidget;
class QFontMetrics;

class TLogGridModel : public QAbstractTableModel {
public:
    static constexpr int kColumns = 16;
    using TCells = std::array<QString, kColumns>;
    struct TRow {
        int Index = -1;
        QString Line; // the QSO's line in LogBook when the row was made
    };

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void SetRows(std::vector<TRow> Rows);
    const std::vector<TRow>& Rows() const { return FRows; }
    // A row's texts, made from its line when first asked for: a search
    // lists thousands of QSOs, of which a screen shows a few dozen.
    const TCells& Cells(int Row) const;
    // The texts are made anew (the columns changed).
    void ForgetCells();
    void Refresh();

    // Set by the panel: the texts of a line, and the text colour of a row.
    std::function<void(const TRow& Row, TCells& Cells)> MakeCells;
    std::function<QColor(int Row)> RowColor;

private:
    std::vector<TRow> FRows;
    mutable std::vector<std::unique_ptr<TCells>> FCells;
};

class TLogbookPanel : public QWidget {
public:
    static inline const QColor kPanelColor{65, 65, 65};
    static inline const QColor kSilver{192, 192, 192};
    static inline const QColor kGreen{0, 255, 153};
    static inline const QColor kLightYellow{255, 255, 153};
    static inline const QColor kSelected{38, 90, 113};

    explicit TLogbookPanel(QWidget* Parent = nullptr);
    ~TLogbookPanel() override;

    TLogInterface* LogInterface() const { return FLogInterface; }
    // Binds the engine's grid events to this panel (null only forgets it).
    void SetLogInterface(TLogInterface* Value);
    // Refills the entity filter from the logbook's entity list.
    void Open();

    // Column captions and table widths for a logging mode.
    static QString Caption(TLoggingMode Mode, int Column);
    static int TableWidth(TLoggingMode Mode, int Column, bool ShowGridLocator);
    // What a key typed into the filter row becomes in that column; a null
    // character when the key is refused.
    static QChar FilterKey(int Column, QChar Key);
    // Characters are taken off the end until Text + "..." fits Width.
    static QString ShortenToFit(const QString& Text, const QFontMetrics& Metrics, int Width);
    // The text colour of a row of cells (see the colour rule in the .cpp).
    QColor RowTextColor(int Row) const;

    // The filter row's texts went to the engine (editor closed).
    void FilterRowChanged(bool EditorOpen);
    void DXCCComboBoxChange();
    // Double click or Enter on the current row.
    void EditCurrentQSO();
    // Sizes the columns for the rows on screen now and for the rest in
    // later turns of the event loop.
    void AutoSize();
    // Every row's texts have been measured.
    bool AutoSizeDone() const { return FSizedRows >= Model->Rows().size(); }

    QTableWidget* LogGridHeader = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* DXCCLabel = nullptr;
    QComboBox* DXCCComboBox = nullptr;
    QLabel* CountLabel1 = nullptr;
    QTableView* LogGrid = nullptr;
    TLogGridModel* Model = nullptr;

    int EditedRow() const { return FEditedRow; }
    std::array<int, TLogGridModel::kColumns> Widths() const { return FWidths; }

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void LogbookAdd(int Index, int ARow);
    void MakeCells(const TLogGridModel::TRow& Row, TLogGridModel::TCells& Cells);
    // Measures up to Count more rows and fits the columns.
    void SizeRows(size_t Count);
    void FitWidths();
    // A resize: the measured texts fit again, or are measured when stale.
    void Refit();
    void LogbookClear();
    void LogbookHeaderClear();
    void HeaderInit();
    void ApplyWidths();
    void UpdateCount();
    TLoggingMode Mode() const;
    bool ShowGrid() const;

    TLogInterface* FLogInterface = nullptr;
    // Return opens the current QSO when it comes up, and only when it went
    // down in the grid.
    widgets::TOwnKeyPress FGridKeys;
    std::vector<TLogGridModel::TRow> FPending;
    std::array<int, TLogGridModel::kColumns> FWidths{};
    // The widest caption or cell text of each column measured so far.
    std::array<int, TLogGridModel::kColumns> FTextWidths{};
    size_t FSizedRows = 0;
    bool FTextsMeasured = false;
    QTimer* FSizeTimer = nullptr;
    TLogRecord FRecord; // a row's QSO while its texts are made
    QHash<QString, int> FMeasured; // text widths in FMeasuredFont
    QFont FMeasuredFont;
    int FEditedRow = -1;
    bool FFilling = false;
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};

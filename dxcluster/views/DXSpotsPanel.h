// The "DX Spots" view: band, mode and continent buttons and the wanted
// filter above a grid of the spot engine's DX list, newest first, coloured
// by state. From the grid the operator tunes the radio to a spot, deletes
// spots and clears classes of spots; every change goes through the engine.
// A burst of engine notices refills the grid once per event-loop turn.
// While the operator aims at the rows they hold still, so a click or double
// click meets the spot aimed at; what came meanwhile shows when the hold ends.
// An open grid menu holds them too, and its items act on the spot it was
// opened on.
// Main thread only.
#pragma once

#include "countrydata/DXSpot.h"
#include "dxcluster/views/AimHold.h"
#include "dxcluster/views/OncePerTurn.h"

#include <QAbstractTableModel>
#include <QWidget>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QAction;
class QTableView;
class QToolButton;
class TDXSpots;

// The rows the grid shows: copies of the shown records, cells made when drawn.
class TDXSpotsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 9;
    static constexpr int kStateColumn = 7;
    static constexpr int kNumberColumn = 8;

    using QAbstractTableModel::QAbstractTableModel;

    void SetRows(std::vector<TSpot> Rows, bool CleanComments, TRangeUnit Unit);
    const std::vector<TSpot>& Rows() const { return FRows; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // "U", "M", "LW", "L", "W", "B" or empty, tested in that order.
    static QString StateCode(const TSpot& S);
    static QColor StateColor(const QString& Code);
    QString Cell(int Row, int Column) const;

private:
    std::vector<TSpot> FRows;
    bool FCleanComments = false;
    TRangeUnit FUnit = TRangeUnit::ruKM;
};

class TDXSpotsPanel : public QWidget {
    Q_OBJECT
public:
    explicit TDXSpotsPanel(QWidget* parent = nullptr);
    ~TDXSpotsPanel() override;

    TDXSpots* DXSpots() const { return FDXSpots; }
    // Binds the engine's grid, wanted-list, total and show-spots notices.
    void SetDXSpots(TDXSpots* Value);

    // Fills the grid from the engine now.
    void Refill();
    // The spot number of the grid's current row; 0 for none.
    uint16_t CurrentSpot() const;
    void AutoSizeColumns();

    QToolButton* BandButtonAll = nullptr;
    QToolButton* BandButtons[11] = {}; // 160 m .. 6 m
    QToolButton* SpaceHolderButton = nullptr;
    QToolButton* ModeButtonAll = nullptr;
    QToolButton* ModeButtonCW = nullptr;
    QToolButton* ModeButtonSSB = nullptr;
    QToolButton* ModeButtonDigi = nullptr;
    QLabel* CountLabel1 = nullptr;
    QToolButton* ContButtonAll = nullptr;
    QToolButton* ContButtons[6] = {}; // AF AS EU NA OC SA
    QToolButton* OutsideContButton = nullptr;
    QComboBox* WantedComboBox = nullptr;
    QCheckBox* WantedCheckBox = nullptr;
    QToolButton* OptionsButton = nullptr;
    QToolButton* ResetButton = nullptr;
    QLabel* CountLabel2 = nullptr;
    QTableView* DXSpotsGrid = nullptr;
    TDXSpotsModel* Model = nullptr;
    QMenu* PopupMenuOptions = nullptr;
    QList<QAction*> OptionsClearItems; // tags: TClearSpots values
    QAction* MI10 = nullptr;           // clean comments
    QAction* MI11 = nullptr;           // hide award spots
    QMenu* PopupMenuGrid = nullptr;
    QAction* MILog = nullptr;
    QAction* MIVFOA = nullptr;
    QAction* MIVFOB = nullptr;
    QAction* MIAutoSize = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A filter row whose second half goes below its first where the panel
    // is too narrow for both side by side.
    struct TFilterRow {
        QWidget* Panel = nullptr;
        QList<QPair<QWidget*, int>> Tail; // the second half, with the x of each
        int TailStart = 0;
        int Width = 0;
    };
    void LayoutFilterRows();
    QList<TFilterRow> FFilterRows;

    // The engine's notices: a refill at the next turn, held while the
    // operator aims at the rows.
    void ScheduleRefill();
    void RefillUnlessHeld();
    // Shows Rows, the selection on the operator's spot, or else on its row.
    void ShowRows(std::vector<TSpot> Rows);
    void ShowCount();
    // Delete and Ctrl+Delete on the current row's spot.
    void RemoveCurrent(bool FromBandmap);
    void BandButtonClick(QToolButton* Button);
    void ModeButtonClick(QToolButton* Button);
    void ContButtonClick(QToolButton* Button);
    void ApplyBandFilter();
    void ApplyContinentFilter();
    void ResetButtonClick();
    void ShowSpotsChanged();
    void UpdateWantedList(const QStringList& List);
    void SpotTotal();
    void SendCurrent(bool ToVFOA, bool ToVFOB);
    // The grid menu's items: on the spot the menu was opened on.
    void SendMenuSpot(bool ToVFOA, bool ToVFOB);
    void SendSpot(uint16_t ID, bool ToVFOA, bool ToVFOB);
    void Unbind();

    TDXSpots* FDXSpots = nullptr;
    TOncePerTurn FRefill{this, [this] { RefillUnlessHeld(); }};
    TAimHold* FAim = nullptr;
    int FLastSelectedRow = -1;
    // The spot the open grid menu was opened on, 0 while none is open.
    uint16_t FMenuSpot = 0;
    // The spot Enter went down on; its release tunes that one.
    uint16_t FEnterSpot = 0;
    bool FEnterDown = false;
    // The focus went elsewhere in the window: the next refill shows the
    // newest spots.
    bool FShowNewest = false;
};

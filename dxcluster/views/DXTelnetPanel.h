// The "DX Cluster" view: a command line with the cluster's command and
// connect buttons, a console of the lines the spot engine hands on, and an
// information bar with the country, zone, distance and bearing of the
// latest or selected spot. The console keeps at most MaxTelnetSpots lines
// after each cleanup, and never more than 10,000 (or MaxTelnetSpots when
// larger) at any time. Without the keyboard focus it follows the newest
// line, except while the operator aims at a line with the pointer or has
// its menu open.
// Main thread only.
#pragma once

#include "core/RCTypes.h"
#include "dxcluster/views/AimHold.h"
#include "dxcluster/views/OncePerTurn.h"
#include "widgets/OwnKeyPress.h"

#include <QAbstractListModel>
#include <QWidget>
#include <deque>

class QAction;
class QComboBox;
class QListView;
class QMenu;
class QToolButton;
class TDXSpot;
class TDXSpots;
namespace widgets {
class TRCLabel;
class TRCPanel;
} // namespace widgets

// The console's lines with their hidden spot data.
class TDXTelnetModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { DXRole = Qt::UserRole + 1, CallRole, StateRole, IDRole };
    struct Row {
        QString DX;    // "DX" when the line's spot has a call
        QString Call;
        QString State; // "LW", "L", "W", "B" or empty
        uint16_t ID = 0;
        QString Text;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const Row& At(int Index) const { return FRows[size_t(Index)]; }
    int Count() const { return int(FRows.size()); }
    void Add(Row Value, bool OnTop);
    // Removes Count rows from the top or the bottom.
    void RemoveFront(int Count);
    void RemoveBack(int Count);
    void Clear();
    static QColor StateColor(const QString& State);

private:
    std::deque<Row> FRows;
};

class TDXTelnetPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxHistory = 21;
    // Lines kept at any time (MaxTelnetSpots when that is larger).
    static constexpr int kHardLineLimit = 10000;
    // A cluster's line (a spot with the locator), which the console wants
    // room for whole.
    static constexpr int kLineColumns = 80;
    // A country line of the information bar, "ZD9 Tristan da Cunha & Gough
    // South Atlantic", with a letter to spare, which it wants room for whole.
    static constexpr int kInfoColumns = 44;

    explicit TDXTelnetPanel(QWidget* parent = nullptr);
    ~TDXTelnetPanel() override;

    // The command box's history, most recent first.
    QStringList ClusterCommands() const;
    void SetClusterCommands(const QStringList& Value);
    void SetCommand1Action(QAction* Value);
    void SetCommand2Action(QAction* Value);
    void SetCommand3Action(QAction* Value);
    void SetDXClusterConnectAction(QAction* Value);
    TDXSpots* DXSpots() const { return FDXSpots; }
    // Binds the engine's console lines, look-ups and cleanup.
    void SetDXSpots(TDXSpots* Value);

    QSize sizeHint() const override;

    // A line from the engine.
    void AddLine(const QString& ALine, const TDXSpot& ADXSpot);
    // Fills (or empties) the information bar.
    void ShowSpotInfo(const TDXSpot& ADXSpot);
    // Sends the command box's text and keeps it in the history by its rules.
    void SendCommand();
    // "Clear": keeps the newest MaxTelnetSpots lines.
    void Trim();
    void ClearAll();
    // Writes every line, one per line; false (and a message) on failure.
    bool SaveToFile(const QString& Path);
    void SaveToFileClick();
    // Every line followed by CR LF.
    QString ClipboardText() const;
    void CopyToClipboard();
    int SelectedRow() const { return FSelectedRow; }
    void SelectRow(int Row);
    void SendRowToTransceiver(int Row);

    TStringEvent OnSendToTelnet;

    QWidget* CommandPanel = nullptr;
    QComboBox* DXCSendEdit = nullptr;
    QToolButton* CommandButton1 = nullptr;
    QToolButton* CommandButton2 = nullptr;
    QToolButton* CommandButton3 = nullptr;
    QToolButton* ConnectButton = nullptr;
    QListView* TelnetStringGrid = nullptr;
    TDXTelnetModel* Model = nullptr;
    widgets::TRCPanel* DXInfoPanel1 = nullptr;
    widgets::TRCPanel* RCPanel1 = nullptr;
    widgets::TRCPanel* RCPanel2 = nullptr;
    widgets::TRCPanel* RCPanel3 = nullptr;
    widgets::TRCPanel* RCPanel4 = nullptr;
    widgets::TRCLabel* DXInfoLabel1 = nullptr;
    widgets::TRCLabel* DXInfoLabel2 = nullptr;
    widgets::TRCLabel* DXInfoLabel3 = nullptr;
    widgets::TRCLabel* DXInfoLabel4 = nullptr;
    widgets::TRCLabel* DXInfoLabel5 = nullptr;
    QMenu* PopupMenuDXCluster = nullptr;
    QAction* MI1 = nullptr;
    QAction* MI2 = nullptr;
    QAction* MI3 = nullptr;
    QAction* MI4 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int LineLimit() const;
    void Unbind();
    // The newest row becomes the current one at once; the view follows it
    // once per event-loop turn (Follow).
    void FollowNewest();
    // Scrolls to the followed row and repaints.
    void Follow();
    // While the operator aims, the line at the top of the view stays there
    // though Shift lines came (or, negative, went) above it; Top is the row
    // at the top before, -1 when nothing is held.
    int HeldTop() const;
    void KeepStill(int Top, int Shift);

    TDXSpots* FDXSpots = nullptr;
    int FSelectedRow = -1;
    bool FFollowing = false;
    TOncePerTurn FFollow{this, [this] { Follow(); }};
    TAimHold* FAim = nullptr;
    // Return tunes when it comes up, and only when it went down in the grid.
    widgets::TOwnKeyPress FGridKeys;
};

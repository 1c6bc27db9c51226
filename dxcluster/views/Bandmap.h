// The band map: a vertical frequency scale around the VFO the operator
// follows, indicators for both VFOs, the band plan's segments, the spots of
// the band as labels beside the scale and a box of the latest spots.
// Dragging on the scale, the keys and a double click on a spot tune the
// radio. The front panel feeds it through panels::IBandmap; the spot engine
// tells it when spots change and the CAT engine which VFO it follows.
//
// Everything is drawn into an off-screen pixmap that is copied to the
// screen in one go (the background is never erased), and a frequency report
// normally redraws only the indicator column. Main thread only.
#pragma once

#include "core/DXBandplan.h"
#include "core/RCTypes.h"
#include "dxcluster/views/BandmapGeometry.h"
#include "dxcluster/views/BandmapList.h"
#include "dxcluster/views/OncePerTurn.h"
#include "panels/FrontPanelNeighbours.h"

#include <QHash>
#include <QPixmap>
#include <QStaticText>
#include <QWidget>
#include <memory>

class TDXSpots;
class TFTCATInterface;
namespace platform {
class TTimer;
}
namespace widgets {
class TArrowButton;
class TBandmapLabel;
} // namespace widgets

class TBandmap : public QWidget, public panels::IBandmap {
    Q_OBJECT
public:
    static constexpr int kMouseDownInterval = 250;
    static constexpr int kUserIsTuningInterval = 2000;
    static constexpr int kRefreshInterval = 100;
    static constexpr int kLabelCapacity = 300;
    static constexpr int kBoxCapacity = 20;

    // What a redraw must do (FFrequencyChanged).
    enum TRedraw : uint8_t { rdNothing = 0, rdIndicators = 1, rdAll = 2 };

    explicit TBandmap(QWidget* parent = nullptr);
    ~TBandmap() override;

    // --- panels::IBandmap
    void SetBandA(TBand Value) override;
    void SetBandB(TBand Value) override;
    void SetFrequencyA(int32_t Value) override;
    void SetFrequencyB(int32_t Value) override;
    void SetLock(bool Value) override;
    void SetSplit(bool Value) override;
    // Rebuilds the spot labels and shows the map.
    void Changed() override;

    TDXSpots* DXSpots() const { return FDXSpots; }
    // Binds the engine's band-map notices (one redraw per event-loop turn)
    // and its refresh time; takes the band plan's segment.
    void SetDXSpots(TDXSpots* Value);
    TFTCATInterface* FTCATInterface() const { return FFTCATInterface; }
    // Binds the engine's OnBandmapVFO.
    void SetFTCATInterface(TFTCATInterface* Value);

    TBand BandA() const { return FBandA; }
    TBand BandB() const { return FBandB; }
    int32_t FrequencyA() const { return FFrequencyA; }
    int32_t FrequencyB() const { return FFrequencyB; }
    bool Lock() const { return FLock; }
    bool Split() const { return FSplit; }
    TVFO VFO() const { return FVFO; }
    // Follows the other VFO; the choice is stored with the CAT engine.
    void SelectVFO(TVFO Value);
    int ResolutionIndex() const { return FResolutionIndex; }
    // Index 1..17 of the resolution table; keeps the VFO on its row.
    void SetResolution(int Index);
    int Resolution() const { return FGeometry.Resolution; }
    int PositionY() const { return FPositionY; }
    int64_t BaseFrequency() const { return FGeometry.BaseFrequency; }
    const TBandmapGeometry& Geometry() const { return FGeometry; }
    const TBandSegment& BandSegment() const { return FBandSegment; }
    uint16_t RefreshTime() const { return FRefreshTime; }
    void SetRefreshTime(uint16_t Value);

    // Tunes the followed VFO by rows; off the scale the scale scrolls.
    void MoveToRow(int Y);

    // --- what is drawn
    const TBandmapList& BandmapList() const { return FBandmapList; }
    const TBandmapList& BandmapList2() const { return FBandmapList2; }
    int BandSpotCount() const { return FBandSpots; }
    const QString& HintText() const { return FHint; }
    bool UserIsTuning() const { return FUserIsTuning; }
    uint8_t FrequencyChanged() const { return FFrequencyChanged; }
    const QPixmap& Bitmap() const { return FBitmap; }
    int TextHeight() const;
    // The spot number under a point of the spot area: a drawn label first,
    // then a box entry; 0 for none.
    uint16_t SpotAt(const QPoint& P) const;

    // Asks for a redraw (what only grows until drawn); draws at once unless
    // the refresh timer paces the redraws.
    void RequestRedraw(TRedraw What);
    // Draws what was asked and copies to the screen.
    void Redraw();
    // Clears the pixmap and draws everything, labels rebuilt.
    void PaintAll();

    widgets::TBandmapLabel* FrequencyLabel = nullptr;
    widgets::TBandmapLabel* VFOLabel = nullptr;
    widgets::TBandmapLabel* SplitLabel = nullptr;
    widgets::TBandmapLabel* LockLabel = nullptr;
    widgets::TBandmapLabel* AToBLabel = nullptr;
    widgets::TBandmapLabel* BToALabel = nullptr;
    widgets::TBandmapLabel* BandwidthLabel = nullptr;
    widgets::TArrowButton* BandwidthDownButton = nullptr;
    widgets::TArrowButton* BandwidthUpButton = nullptr;

    platform::TTimer& MouseDownTimer() { return *FMouseDownTimer; }
    platform::TTimer& UserIsTuningTimer() { return *FUserIsTuningTimer; }
    platform::TTimer& RefreshTimer() { return *FRefreshTimer; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool Locked() const { return FVFO == TVFO::vfoA && FLock; }
    int32_t SelectedFrequency() const { return FVFO == TVFO::vfoA ? FFrequencyA : FFrequencyB; }
    void SetSelectedFrequency(int32_t Value);
    // A report for one VFO; Selected says whether the map follows it.
    void ApplyFrequency(int32_t& Field, int32_t Value, bool Selected);
    void PlaceSelected();
    void BandmapVFO(TVFO Value);
    void ScheduleChanged();
    void StopTuning();
    void EndTuningNow();
    void MouseDownTimerTimer();
    void UserIsTuningTimerTimer();
    void UpdateLabelColors();
    void UpdateReadout(int Y);
    void UpdateHint(const QPoint& P);
    void LayoutChildren();

    void DrawScale(QPainter& P);
    void DrawEdgeLines(QPainter& P);
    void DrawIndicators(QPainter& P);
    void DrawSpots(QPainter& P);
    void DrawHint(QPainter& P);
    void BuildSpotLabels();
    // Laid-out texts, kept between redraws: shaping is most of a redraw.
    const QStaticText& Text(const QString& S);
    void DrawTextAt(QPainter& P, const QRect& Box, Qt::Alignment Align, const QString& S);

    TDXSpots* FDXSpots = nullptr;
    TFTCATInterface* FFTCATInterface = nullptr;
    TBandmapList FBandmapList{kLabelCapacity};
    TBandmapList FBandmapList2{kBoxCapacity};
    TBandmapGeometry FGeometry;
    TBandSegment FBandSegment;
    TBand FBandA = TBand::bd40;
    TBand FBandB = TBand::bd40;
    int32_t FFrequencyA = 7000000;
    int32_t FFrequencyB = 7000000;
    int FResolutionIndex = TBandmapGeometry::kDefaultResolutionIndex;
    TVFO FVFO = TVFO::vfoA;
    bool FLock = false;
    bool FSplit = false;
    int FPositionY = 0;
    uint8_t FFrequencyChanged = rdNothing;
    bool FIsFocused = false;
    uint16_t FRefreshTime = 0;
    QPixmap FBitmap;
    int FBandSpots = 0;
    bool FUserIsTuning = false;
    QPoint FMousePoint;
    QString FHint;
    TOncePerTurn FChange{this, [this] { Changed(); }};
    QHash<QString, QStaticText> FTexts;
    std::unique_ptr<platform::TTimer> FMouseDownTimer;
    std::unique_ptr<platform::TTimer> FUserIsTuningTimer;
    std::unique_ptr<platform::TTimer> FRefreshTimer;
};

// The remote connection monitor: a tool panel of the station program's main
// window showing how quickly the remote-control server answers: latest,
// minimum, average and maximum round trip, login and running time, and the
// scrolling plot of latency and average. Fed by the round-trip meter of the
// remote-control client through its OnRCM and OnRCMConnected events, which
// the panel takes over while it is bound to the client. Main thread only.
#pragma once

#include "widgets/RCPanel.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>

namespace widgets {
class TRCLabel;
}
class QLabel;
class TScope;
class TRCMPanel;

// What the monitor reads of the remote-control client and its round-trip
// meter, and the two events it takes over. Destroying the client tells the
// bound panel first, so neither side is ever left calling the other.
class IRCMClient {
public:
    virtual ~IRCMClient()
    {
        if (OnClientDestroying)
            OnClientDestroying();
    }
    virtual bool Connected() const = 0;
    // The meter: latest round trip, its minimum, maximum and average, ms.
    virtual int32_t RCMValue() const = 0;
    virtual int32_t RCMMinValue() const = 0;
    virtual int32_t RCMMaxValue() const = 0;
    virtual int32_t RCMAvg() const = 0;
    virtual QString RCMLoginString() const = 0;
    virtual QString RCMRuntimeString() const = 0;

    std::function<void()> OnRCM;
    std::function<void(bool Connected)> OnRCMConnected;
    std::function<void()> OnClientDestroying;
};

// The scope's run state and values, as the panel publishes them.
class TRCMPanelOptions {
public:
    explicit TRCMPanelOptions(TRCMPanel& Panel) : FRCMPanel(Panel) {}

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    int32_t Average() const { return FAverage; }
    void SetAverage(int32_t Value);
    int32_t Position() const { return FPosition; }
    void SetPosition(int32_t Value);

private:
    TRCMPanel& FRCMPanel;
    bool FActive = false;
    int32_t FAverage = 0;
    int32_t FPosition = 0;
};

class TRCMPanel : public widgets::TRCPanel {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 234;
    static constexpr int PanelHeight = 251;
    // How near the right edge the mouse may start a width drag.
    static constexpr int SizingEdge = 4;

    explicit TRCMPanel(QWidget* parent = nullptr);
    ~TRCMPanel() override;

    TRCMPanelOptions& RCMPanelOptions() { return FRCMPanelOptions; }
    IRCMClient* RemoteClient() const { return FRemoteClient; }
    // Binds the client's OnRCM and OnRCMConnected to this panel (and lets
    // go of the previous client's); null unbinds.
    void SetRemoteClient(IRCMClient* Value);

    TScope& Scope() { return *FScope; }
    widgets::TRCLabel* LabelPosition = nullptr;
    QLabel* LabelLatencyValue = nullptr;
    QLabel* LabelMinValue = nullptr;
    QLabel* LabelAverageValue = nullptr;
    QLabel* LabelMaxValue = nullptr;
    QLabel* LabelLogonValue = nullptr;
    QLabel* LabelRuntimeValue = nullptr;

    // The client's events, as bound.
    void DoRCM();
    void DoRCMConnected(bool Connected);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class TRCMPanelOptions;
    void ApplyDesign();
    void Relayout();
    void Unbind();
    QLabel* AddLabel(const QString& text, int x, int y, int width, Qt::Alignment align);

    TRCMPanelOptions FRCMPanelOptions {*this};
    IRCMClient* FRemoteClient = nullptr;
    TScope* FScope = nullptr;
    widgets::TRCLabel* LabelAverage2 = nullptr;
    widgets::TRCLabel* LabelLatency2 = nullptr;
    // The width drag: the press point's distance to the right edge.
    bool FSizing = false;
    int FSizingOffset = 0;
};

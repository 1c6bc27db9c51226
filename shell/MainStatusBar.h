// The main window's status bar (StatusBarPanel): from left to right the
// role with the remote link's lamp, the link's latency, the remote-audio
// buttons, the server's users or the audio receive rate, the preset
// buttons, the solar data and the last spot or notice. It only shows: the
// main window fills it and binds its buttons. Main thread only.
#pragma once

#include "core/RCTypes.h"

#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

class QFrame;
class QLabel;
class QToolButton;

namespace platform {
class TTimer;
}

// Who speaks in the last field. Each says one thing at a time (a text of
// several lines being several notices); a message is the last spot or
// answer to a key, which holds like a notice until the next one.
enum class TNoticeSource { RadioPort, Cluster, Link, Keyer, Router, Knob, PTT, Sound, SoundDevice, Sidetone, Message, MessageFile };

class TMainStatusBar : public QWidget {
    Q_OBJECT
public:
    // The design's height; Height() is more where the application's font
    // needs it for the buttons' captions.
    static constexpr int kHeight = 20;
    static int Height();
    // Design widths of the panels; the last one takes the rest.
    static constexpr int kPanel0Width = 138;
    static constexpr int kPanel1Width = 58;
    static constexpr int kPanel2Width = 68;
    static constexpr int kPanel3Width = 90;
    static constexpr int kPresetsWidth = 68;
    static constexpr int kPanel4Width = 125;

    explicit TMainStatusBar(QWidget* parent = nullptr);
    ~TMainStatusBar() override;

    // Widths, texts and what is visible for the role; panels 1 to 3 are
    // cleared.
    void UpdateForRole(TApplicationType Role);

    // The lamp of the remote link, a colour as 0x00BBGGRR.
    void SetShapeColor(uint32_t Bgr);
    // The solar figures; the field grows past its design width to show them whole.
    void SetWWV(const QString& Text, const QString& Hint);
    uint32_t ShapeColor() const { return FShapeColor; }

    // What Source says now, replacing what it said; empty withdraws it.
    // The field shows the newest notice still holding, cut at its end with
    // an ellipsis where the field is too narrow, and how many more hold;
    // its tooltip lists all of them whole, newest first. A line said again
    // keeps its place.
    void SetNotice(TNoticeSource Source, const QString& Text);
    // One notice in shorter forms after its whole text, longest first: the
    // field shows the longest form that fits, the tooltip the whole text.
    void SetNotice(TNoticeSource Source, const QStringList& Forms);
    // What Source says now, a notice per entry, each its whole text and
    // then its shorter forms.
    void SetNoticeLines(TNoticeSource Source, const QList<QStringList>& Lines);
    QString Notice(TNoticeSource Source) const;
    // Good news that needs no action: the message for a while, then gone
    // unless something else was said in its place.
    void ShowPassing(const QStringList& Forms);
    // The same for a text of several lines, a notice each.
    void ShowPassingLines(const QString& Text);
    static constexpr int kPassingMs = 15000;
    // Every notice holding, newest first.
    QStringList Notices() const;

    // Width as laid out by UpdateForRole (0: hidden).
    static int PanelWidth(const QLabel* Panel);

    QLabel* StatusBarPanel0 = nullptr;
    QLabel* StatusBarPanel1 = nullptr;
    QLabel* StatusBarPanel2 = nullptr;
    QLabel* StatusBarPanel3 = nullptr;
    QWidget* StatusBarPanelPresets = nullptr;
    QLabel* StatusBarPanel4 = nullptr;
    QLabel* StatusBarPanel5 = nullptr;

    QToolButton* ClientConnectButton = nullptr;
    QFrame* ConnectShape = nullptr;
    QToolButton* AudioConnectButton = nullptr;
    QToolButton* TransmitButton = nullptr;
    QToolButton* ChannelLeftButton = nullptr;
    QToolButton* ChannelRightButton = nullptr;
    QToolButton* PresetButton1 = nullptr;
    QToolButton* PresetButton2 = nullptr;
    QToolButton* PresetButton3 = nullptr;
    QToolButton* PresetButton4 = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FitClientPanels();
    void ShowNotices();

    struct TNotice {
        TNoticeSource Source;
        QString Text;
        uint64_t Age; // higher is newer
        QStringList Shorter;
    };
    std::vector<const TNotice*> Ordered() const;
    std::vector<TNotice> FNotices;
    std::unique_ptr<platform::TTimer> FPassingTimer;
    QString FPassing;
    uint64_t FNoticeCount = 0;

    static void SetPanelWidth(QLabel* Panel, int Width);

    uint32_t FShapeColor = 0;
};

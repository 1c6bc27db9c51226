/*
 * Drives the latency panel through a fake client and checks what its labels and plot then show.
 * The fake holds the meter's figures and calls the callbacks the panel binds in SetRemoteClient,
 * so a test sets a value, fires an event and reads the labels back. The plot moves on with
 * hand-driven timers, so a test must advance them before it looks for a newly drawn pixel. The
 * lifetime tests build their own panel and clients, because there the order in which these are
 * freed or swapped is the point.
 */
#include "remote/RCMPanel.h"

#include "remote/Scope.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/TextFit.h"
#include "tests/support/WidgetProbe.h"
#include "widgets/RCLabel.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QColor Latency(0, 255, 0);
const QColor Black(0, 0, 0);

// The remote-control client as the monitor sees it, with a settable meter.
class FakeRCMClient : public IRCMClient {
public:
    bool Connected() const override { return connected; }
    int32_t RCMValue() const override { return value; }
    int32_t RCMMinValue() const override { return minValue; }
    int32_t RCMMaxValue() const override { return maxValue; }
    int32_t RCMAvg() const override { return avg; }
    QString RCMLoginString() const override { return login; }
    QString RCMRuntimeString() const override { return runtime; }

    // A heartbeat answer measured at v ms.
    void Heartbeat(int32_t v)
    {
        // Stored before the callback runs: OnRCM carries no arguments, so the panel has to read
        // the figures back from the client while it handles the event.
        value = v;
        // The callback is empty while no panel is bound, and the lifetime tests fire events in
        // just that state.
        if (OnRCM)
            OnRCM();
    }
    void Connection(bool up)
    {
        // The flag changes before the event goes out, so a panel that asks Connected() in its
        // handler gets the new state.
        connected = up;
        if (OnRCMConnected)
            OnRCMConnected(up);
    }

    bool connected = true;
    // The four figures differ from each other, so a label filled from the wrong one shows up in
    // the comparison.
    int32_t value = 0, minValue = 80, maxValue = 300, avg = 150;
    QString login = "14:05", runtime = "0:12";
};

class RCMPanelTest : public ::testing::Test {
protected:
    RCMPanelTest()
    {
        // The host is the panel's parent and deletes it, so the fixture has no delete of its own.
        panel = new TRCMPanel(&host);
        panel->SetRemoteClient(&client);
    }
    ~RCMPanelTest() override { panel->SetRemoteClient(nullptr); }

    // The expected lists in the tests follow this order: latency, minimum, average, maximum,
    // logon, runtime.
    QStringList Values() const
    {
        return {panel->LabelLatencyValue->text(), panel->LabelMinValue->text(), panel->LabelAverageValue->text(),
                panel->LabelMaxValue->text(), panel->LabelLogonValue->text(), panel->LabelRuntimeValue->text()};
    }
    // Moves the plot on by n draw steps.
    void Steps(int n) { timers.Advance(int64_t(n) * panel->Scope().Interval() * 10); }
    QImage Plot() { return panel->Scope().grab().toImage(); }

    // The order of these members matters. The timers exist before the panel is built and outlive
    // it, and the client is destroyed only after the host has taken the panel down.
    testsupport::ManualTimers timers;
    FakeRCMClient client;
    QWidget host;
    TRCMPanel* panel = nullptr;
};

TEST_F(RCMPanelTest, StartsStillWithZeroesInItsDesignLayout)
{
    EXPECT_EQ(panel->size(), QSize(234, 251));
    EXPECT_EQ(panel->Scope().geometry(), QRect(10, 32, 214, 121));
    EXPECT_FALSE(panel->Scope().Active());
    EXPECT_EQ(panel->Scope().GridSize(), 12);
    EXPECT_EQ(Values(), QStringList({"0 ms", "0 ms", "0 ms", "0 ms", "00:00", "00:00"}));
    EXPECT_EQ(panel->LabelPosition->text(), "");
    // The legend: a black box with a bar in each line's colour.
    const QImage look = panel->grab().toImage();
    // Columns 124 and 125 lie side by side: the grey one is outside the black box, so the pair
    // pins its left edge to the pixel.
    EXPECT_EQ(look.pixelColor(125, 238), Black);
    EXPECT_EQ(look.pixelColor(124, 238), QColor(102, 102, 102));
    EXPECT_EQ(look.pixelColor(200, 213), QColor(191, 0, 0));
    EXPECT_EQ(look.pixelColor(200, 231), Latency);
    EXPECT_EQ(look.pixelColor(2, 2), QColor(65, 65, 65));
}

TEST_F(RCMPanelTest, AConnectedHeartbeatStartsThePlotAndFillsTheLabels)
{
    // The fake starts out connected and sends no connection event here, so the answer alone must
    // start the plot.
    client.Heartbeat(120);
    EXPECT_TRUE(panel->Scope().Active());
    EXPECT_EQ(Values(), QStringList({"120 ms", "80 ms", "150 ms", "300 ms", "14:05", "0:12"}));
    EXPECT_EQ(panel->Scope().Position(), 120);
    EXPECT_EQ(panel->Scope().Average(), 150);
    // The curve is drawn by the timers, not by the heartbeat. Column 213 is the last of the plot's
    // 214, where the newest value appears.
    Steps(4);
    // 120 ms with 12 px per 100 ms: 14 rows above the bottom.
    EXPECT_EQ(Plot().pixelColor(213, 121 - 14), Latency);
}

// Five-digit round trips (99999 is "no answer") and the longest times read
// whole beside their captions.
TEST_F(RCMPanelTest, TheLongestValuesReadWhole)
{
    client.minValue = 99999;
    client.maxValue = 99999;
    client.avg = 99999;
    client.login = "23:59";
    client.runtime = "23:59";
    host.show();
    client.Heartbeat(99999);
    QCoreApplication::processEvents();
    const auto found = testsupport::UnreadableTexts(host);
    EXPECT_TRUE(found.empty()) << testsupport::Describe(found).toStdString();
}

TEST_F(RCMPanelTest, ADisconnectShowsZeroesAndStopsThePlot)
{
    client.Heartbeat(120);
    Steps(4);
    client.Connection(false);
    EXPECT_FALSE(panel->Scope().Active());
    // The four measured values fall back to zero, while the logon and runtime texts keep what the
    // last heartbeat gave.
    EXPECT_EQ(Values(), QStringList({"0 ms", "0 ms", "0 ms", "0 ms", "14:05", "0:12"}));
    EXPECT_EQ(panel->Scope().Average(), 0);
    // Twenty more steps must leave the picture identical, which shows that the drawing has stopped
    // and not just the readings.
    const QImage still = Plot();
    Steps(20);
    EXPECT_EQ(Plot(), still);
    // A late answer of the gone connection does not restart it.
    client.Heartbeat(0);
    EXPECT_FALSE(panel->Scope().Active());
}

// Whichever comes first after a reconnect, the event or the first answer,
// the plot restarts from a clean grid.
TEST_F(RCMPanelTest, AReconnectStartsFromAClearedGrid)
{
    // Both passes use the same panel, so the second one starts with the plot still running from
    // the first.
    for (bool eventFirst : {true, false}) {
        client.Heartbeat(120);
        Steps(4);
        client.Connection(false);
        // The old curve has to be still there after the disconnect, or the black pixel below would
        // prove nothing about clearing.
        ASSERT_EQ(Plot().pixelColor(212, 121 - 14), Latency);
        // Set directly, without Connection(), so the panel hears nothing yet and the next call is
        // its first news of the reconnect.
        client.connected = true;
        if (eventFirst)
            client.Connection(true);
        else
            client.Heartbeat(120);
        EXPECT_TRUE(panel->Scope().Active());
        EXPECT_EQ(Plot().pixelColor(212, 121 - 14), Black) << eventFirst;
        // Row 12 above the bottom is the 100 ms grid line, so the plot was redrawn with its grid
        // and not merely blanked.
        EXPECT_EQ(Plot().pixelColor(212, 121 - 12), QColor(0, 64, 0)) << eventFirst;
    }
}

// What counts is the panel's own hide(). The host is not shown in this test either, yet the
// heartbeat after panel->show() is taken.
TEST_F(RCMPanelTest, AHiddenPanelIgnoresBothEvents)
{
    panel->hide();
    client.Heartbeat(120);
    client.Connection(true);
    EXPECT_FALSE(panel->Scope().Active());
    EXPECT_EQ(Values(), QStringList({"0 ms", "0 ms", "0 ms", "0 ms", "00:00", "00:00"}));
    panel->show();
    client.Heartbeat(120);
    EXPECT_TRUE(panel->Scope().Active());
    panel->hide();
    client.Connection(false);
    // The disconnect went by unseen while the panel was hidden, so the plot runs on and the label
    // keeps its last value.
    EXPECT_TRUE(panel->Scope().Active());
    EXPECT_EQ(panel->LabelLatencyValue->text(), "120 ms");
}

TEST_F(RCMPanelTest, TheMouseOverThePlotReadsOutItsLatency)
{
    // 60 rows above the bottom at 12 px per 100 ms is 60 / 12 * 100 = 500 ms. No button is
    // pressed, so plain hovering is enough.
    probe::SendMouse(panel->Scope(), QEvent::MouseMove, {30, 121 - 60}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(panel->LabelPosition->text(), "500 ms");
    probe::SendLeave(panel->Scope());
    EXPECT_EQ(panel->LabelPosition->text(), "");
}

TEST(RCMPanelLifetime, APanelFreedFirstLeavesTheClientUnbound)
{
    testsupport::ManualTimers timers;
    FakeRCMClient client;
    auto panel = std::make_unique<TRCMPanel>();
    panel->SetRemoteClient(&client);
    // Proves that the callbacks were bound, so finding them empty after the reset means something.
    ASSERT_TRUE(client.OnRCM);
    panel.reset();
    EXPECT_FALSE(client.OnRCM);
    EXPECT_FALSE(client.OnRCMConnected);
    EXPECT_FALSE(client.OnClientDestroying);
    client.Heartbeat(100); // reaches nothing
    client.Connection(false);
}

TEST(RCMPanelLifetime, AClientFreedFirstIsForgotten)
{
    testsupport::ManualTimers timers;
    QWidget host;
    auto* panel = new TRCMPanel(&host);
    auto client = std::make_unique<FakeRCMClient>();
    panel->SetRemoteClient(client.get());
    client.reset();
    // The panel must not keep a pointer to the freed client, since binding the next one also has
    // to deal with the old.
    EXPECT_EQ(panel->RemoteClient(), nullptr);
    // Declared after the host, so it is destroyed before the panel when the test ends, which runs
    // the same order once more.
    FakeRCMClient next;
    panel->SetRemoteClient(&next);
    next.Heartbeat(42);
    EXPECT_EQ(panel->LabelLatencyValue->text(), "42 ms");
}

TEST(RCMPanelLifetime, ANewClientTakesTheEventsFromTheOld)
{
    testsupport::ManualTimers timers;
    QWidget host;
    auto* panel = new TRCMPanel(&host);
    FakeRCMClient first, second;
    panel->SetRemoteClient(&first);
    panel->SetRemoteClient(&second);
    // The old client must hold no callback into the panel, not even the one for its own
    // destruction, as it may outlive the panel or go before it.
    EXPECT_FALSE(first.OnRCM);
    EXPECT_FALSE(first.OnClientDestroying);
    first.Heartbeat(11);
    second.Heartbeat(22);
    EXPECT_EQ(panel->LabelLatencyValue->text(), "22 ms");
    panel->SetRemoteClient(nullptr);
    EXPECT_FALSE(second.OnRCM);
}

TEST_F(RCMPanelTest, TheRightEdgeDragsTheWidthWithinItsLimits)
{
    // The panel is 234 wide, so the press point is x = 232. Column 229, tried first, is still
    // outside the strip that shows the sizing cursor.
    const int edge = panel->width() - 2;
    probe::SendMouse(*panel, QEvent::MouseMove, {100, 100}, Qt::NoButton, Qt::NoButton);
    EXPECT_NE(panel->cursor().shape(), Qt::SplitHCursor);
    probe::SendMouse(*panel, QEvent::MouseMove, {panel->width() - 5, 100}, Qt::NoButton, Qt::NoButton);
    EXPECT_NE(panel->cursor().shape(), Qt::SplitHCursor);
    probe::SendMouse(*panel, QEvent::MouseMove, {edge, 100}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(panel->cursor().shape(), Qt::SplitHCursor);

    probe::SendMouse(*panel, QEvent::MouseButtonPress, {edge, 100}, Qt::LeftButton, Qt::LeftButton);
    probe::SendMouse(*panel, QEvent::MouseMove, {edge + 100, 120}, Qt::NoButton, Qt::LeftButton);
    // Dragged 100 to the right, the panel goes from 234 to 334 and the plot grows by the same 100,
    // from 214 to 314. The height stays.
    EXPECT_EQ(panel->size(), QSize(334, 251));
    EXPECT_EQ(panel->Scope().geometry(), QRect(10, 32, 314, 121));
    probe::SendMouse(*panel, QEvent::MouseMove, {50, 120}, Qt::NoButton, Qt::LeftButton);
    // Without a limit the move to x = 50 would give 234 - 182 = 52, so the design width is the
    // lower bound.
    EXPECT_EQ(panel->size(), QSize(234, 251));
    probe::SendMouse(*panel, QEvent::MouseMove, {edge + 40, 120}, Qt::NoButton, Qt::LeftButton);
    probe::SendMouse(*panel, QEvent::MouseButtonRelease, {edge + 40, 120}, Qt::LeftButton, Qt::NoButton);
    // 234 + 40 = 274: the width follows from the press point, and the stop at the lower bound in
    // between leaves no offset behind.
    EXPECT_EQ(panel->width(), 274);
    // The mouse still stands 2 px from the new edge, but the release resets the cursor until the
    // next move.
    EXPECT_NE(panel->cursor().shape(), Qt::SplitHCursor);
    // Released, the mouse no longer sizes.
    probe::SendMouse(*panel, QEvent::MouseMove, {400, 120}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(panel->width(), 274);
}

TEST_F(RCMPanelTest, OptionsPassTheirValuesToThePlot)
{
    // A reference to the panel's own options, so each setter must reach the plot at once, without
    // a client or a heartbeat.
    TRCMPanelOptions& o = panel->RCMPanelOptions();
    o.SetPosition(250);
    o.SetAverage(90);
    o.SetActive(true);
    EXPECT_EQ(panel->Scope().Position(), 250);
    EXPECT_EQ(panel->Scope().Average(), 90);
    EXPECT_TRUE(panel->Scope().Active());
    o.SetActive(false);
    EXPECT_FALSE(panel->Scope().Active());
}

} // namespace

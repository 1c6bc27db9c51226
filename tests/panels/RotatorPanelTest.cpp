// The rotator panel against the CAT engine: the commands of its buttons,
// the poll while shown, the readouts, the Go decision and stop for presets
// with and without the radio's rotator offset, push-and-hold with its
// lost releases, the preset list and the bottom-edge resize.
#include "panels/YaesuRotatorPanel.h"

#include "core/FTCATInterface.h"
#include "platform/core/Timer.h"
#include "tests/support/ManualTimers.h"
#include "widgets/Colors.h"
#include "widgets/RCLabel.h"
#include "widgets/RCSpeedButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

using namespace panels;

namespace {

const QChar Degree(0x00B0);

void Mouse(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::MouseButtons(Qt::NoButton)
                                  : type == QEvent::MouseMove        ? Qt::MouseButtons(Qt::LeftButton)
                                                                     : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(pos), QPointF(w.mapToGlobal(pos)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

void Click(QWidget& w)
{
    Mouse(w, QEvent::MouseButtonPress, {3, 3});
    Mouse(w, QEvent::MouseButtonRelease, {3, 3});
}

// A connected radio: the engine sends the operator's commands and stores
// nothing until the radio reports.
struct Station {
    Station()
    {
        // Rotator commands only; the engine polls the power switch on its own.
        engine.OnCATCommandTX = [this](const QString& text) {
            if (text.startsWith(QStringLiteral("RO")))
                sent << text;
        };
        engine.HandleCATCommand(QStringLiteral("FA007000000;"));
        panel.SetFTCATInterface(&engine);
        sent.clear();
    }
    // A rotator report: state digit, raw direction, speed.
    void Report(int state, int direction, int speed = 100)
    {
        engine.HandleCATCommand(QStringLiteral("RO%1%2%3;")
                                    .arg(state)
                                    .arg(direction, 3, 10, QLatin1Char('0'))
                                    .arg(speed, 3, 10, QLatin1Char('0')));
    }
    void Go(const QString& preset)
    {
        panel.SetRotatorPresets({QStringLiteral("Other (10%1)").arg(Degree), preset});
        panel.PresetComboBox()->setCurrentIndex(1);
        Click(*panel.GoButton());
    }

    testsupport::ManualTimers timers;
    TFTCATInterface engine;
    QStringList sent;
    TYaesuRotatorPanel panel;
};

QString Preset(const QString& name, int heading) { return QStringLiteral("%1 (%2%3)").arg(name).arg(heading).arg(Degree); }

} // namespace

TEST(RotatorPanel, ButtonsSendTheirCommands)
{
    Station s;
    Click(*s.panel.LeftButton());
    Click(*s.panel.RightButton());
    Click(*s.panel.StopButton());
    Click(*s.panel.SpeedUpButton());
    Click(*s.panel.SpeedDownButton());
    EXPECT_EQ(s.sent, (QStringList{"RO1;", "RO2;", "RO0;", "RO4;", "RO3;"}));

    // Without an engine every button does nothing.
    testsupport::ManualTimers timers;
    TYaesuRotatorPanel alone;
    for (auto* b : {alone.LeftButton(), alone.RightButton(), alone.StopButton(), alone.SpeedUpButton()})
        Click(*b);
    alone.SetTimer(true);
    timers.Advance(3000);
    alone.SetRotatorPresets({Preset("North", 0)});
    Click(*alone.GoButton());
    EXPECT_EQ(alone.PresetDirection(), -1);
}

TEST(RotatorPanel, PollsWhileShownFasterWhileTurning)
{
    Station s;
    EXPECT_FALSE(s.panel.Timer());
    s.timers.Advance(5000);
    EXPECT_TRUE(s.sent.isEmpty());

    s.panel.SetTimer(true);
    s.timers.Advance(1000);
    EXPECT_EQ(s.sent, QStringList{"RO;"});
    s.Report(2, 10); // turning clockwise
    EXPECT_EQ(s.panel.PollTimer().Interval(), 250);
    s.sent.clear();
    s.timers.Advance(750);
    EXPECT_EQ(s.sent.size(), 3);
    s.Report(0, 20);
    EXPECT_EQ(s.panel.PollTimer().Interval(), 1000);
    s.Report(1, 15);
    EXPECT_EQ(s.panel.PollTimer().Interval(), 250);
    s.Report(4, 15); // speed up is no turning state
    EXPECT_EQ(s.panel.PollTimer().Interval(), 1000);

    s.panel.SetTimer(false);
    s.sent.clear();
    s.timers.Advance(5000);
    EXPECT_TRUE(s.sent.isEmpty());
}

TEST(RotatorPanel, ReadoutsShowTheCorrectedHeading)
{
    Station s;
    s.Report(0, 123, 45);
    EXPECT_EQ(s.panel.DegreesLabel()->text(), QStringLiteral(" 123") + Degree + u' ');
    EXPECT_EQ(s.panel.SpeedLabel2()->text(), QStringLiteral(" 45 "));

    // With the radio's offset every report shows the corrected heading, also
    // the ones that carry only a new state or speed.
    s.engine.Rotator().SetOffset(30);
    s.Report(0, 100, 45);
    EXPECT_EQ(s.panel.DegreesLabel()->text(), QStringLiteral(" 130") + Degree + u' ');
    s.Report(0, 100, 50);
    EXPECT_EQ(s.panel.DegreesLabel()->text(), QStringLiteral(" 130") + Degree + u' ');
    EXPECT_EQ(s.panel.SpeedLabel2()->text(), QStringLiteral(" 50 "));
}

TEST(RotatorPanel, PresetHeadingIsTheLastParenthesisedDegrees)
{
    const QString d = Degree;
    const std::vector<std::pair<QString, std::optional<int>>> cases{
        {"North (180" + d + ")", 180},
        {"VK (6) (270" + d + ")", 270}, // digits of the name do not join the heading
        {"Tower (5" + d + ") (90" + d + ")", 90},
        {"Spaces ( 45 " + d + " )", 45},
        {"No heading", std::nullopt},
        {"Empty (" + d + ")", std::nullopt},
        {"Letters (abc" + d + ")", std::nullopt},
        {"Plain (90)", std::nullopt},
        {"Huge (99999999999" + d + ")", std::nullopt},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(PresetHeading(line), expected) << line.toStdString();
}

TEST(RotatorPanel, GoTurnsTheShortWayAndStopsAtThePreset)
{
    {
        Station s; // clockwise from 170 to 180
        s.Report(0, 170);
        s.Go(Preset("East", 180));
        EXPECT_EQ(s.sent, QStringList{"RO2;"});
        EXPECT_EQ(s.panel.PresetDirection(), 180);
        s.Report(2, 179);
        EXPECT_EQ(s.sent, QStringList{"RO2;"});
        s.Report(2, 185); // passed: stop as well
        EXPECT_EQ(s.sent, (QStringList{"RO2;", "RO0;"}));
        EXPECT_EQ(s.panel.PresetDirection(), -1);
    }
    {
        Station s; // counter-clockwise from 120 to 90
        s.Report(0, 120);
        s.Go(Preset("East", 90));
        EXPECT_EQ(s.sent, QStringList{"RO1;"});
        s.Report(1, 95);
        s.Report(1, 90);
        EXPECT_EQ(s.sent, (QStringList{"RO1;", "RO0;"}));
    }
    {
        Station s; // already there
        s.Report(0, 200);
        s.Go(Preset("South", 200));
        EXPECT_TRUE(s.sent.isEmpty());
        EXPECT_EQ(s.panel.PresetDirection(), -1);
    }
    {
        // Once the antenna turns, a report of "off" (it stopped by itself)
        // ends the approach without a command.
        Station s;
        s.Report(0, 10);
        s.Go(Preset("West", 270));
        s.Report(2, 20);
        EXPECT_EQ(s.panel.PresetDirection(), 270);
        s.Report(0, 50);
        EXPECT_EQ(s.panel.PresetDirection(), -1);
        s.Report(2, 280);
        EXPECT_EQ(s.sent, QStringList{"RO2;"});
    }
    {
        // A radio that has not started yet reports "off": the approach stays.
        Station s;
        s.Report(0, 10);
        s.Go(Preset("West", 270));
        s.Report(0, 10);
        s.Report(2, 270);
        EXPECT_EQ(s.sent, (QStringList{"RO2;", "RO0;"}));
    }
    {
        Station s; // lines without a usable heading, or no choice, do nothing
        s.Report(0, 10);
        s.Go(QStringLiteral("Nowhere"));
        s.Go(Preset("Beyond", 999));
        s.panel.PresetComboBox()->setCurrentIndex(-1);
        Click(*s.panel.GoButton());
        EXPECT_TRUE(s.sent.isEmpty());
        EXPECT_EQ(s.panel.PresetDirection(), -1);
    }
}

TEST(RotatorPanel, GoWithAnOffsetComparesCorrectedHeadings)
{
    {
        // Raw 100 with offset 30 is heading 130: a preset of 120 lies
        // counter-clockwise, although the raw reading is below 120.
        Station s;
        s.engine.Rotator().SetOffset(30);
        s.Report(0, 100);
        s.Go(Preset("Beam", 120));
        EXPECT_EQ(s.sent, QStringList{"RO1;"});
        s.Report(1, 95); // heading 125
        EXPECT_EQ(s.sent.size(), 1);
        s.Report(1, 90); // heading 120
        EXPECT_EQ(s.sent, (QStringList{"RO1;", "RO0;"}));
    }
    {
        Station s; // heading 130 is already the preset
        s.engine.Rotator().SetOffset(30);
        s.Report(0, 100);
        s.Go(Preset("Beam", 130));
        EXPECT_TRUE(s.sent.isEmpty());
    }
    {
        // Across north: offset 90, raw 260 is heading 350; heading 10 is
        // raw 280, clockwise, and the stop comes there.
        Station s;
        s.engine.Rotator().SetOffset(90);
        s.Report(0, 260);
        s.Go(Preset("Over the pole", 10));
        EXPECT_EQ(s.sent, QStringList{"RO2;"});
        s.Report(2, 270); // heading 360
        s.Report(2, 279); // heading 9
        EXPECT_EQ(s.sent.size(), 1);
        s.Report(2, 280); // heading 10
        EXPECT_EQ(s.sent, (QStringList{"RO2;", "RO0;"}));
    }
}

TEST(RotatorPanel, PushAndHoldTurnsOnlyWhileHeld)
{
    Station s;
    s.panel.show();
    s.panel.SetPushAndHold(true);
    EXPECT_TRUE(s.panel.PushAndHoldCheckBox()->isChecked());
    EXPECT_EQ(s.panel.LeftButton()->geometry(), QRect(8, 78, 78, 25));
    EXPECT_EQ(s.panel.RightButton()->geometry(), QRect(89, 78, 78, 25));
    EXPECT_FALSE(s.panel.StopButton()->isVisible());
    EXPECT_EQ(s.panel.LeftButton()->Hint(), QStringLiteral("Push and hold to turn antenna counterclockwise"));

    Mouse(*s.panel.LeftButton(), QEvent::MouseButtonPress, {3, 3});
    EXPECT_EQ(s.sent, QStringList{"RO1;"});
    Mouse(*s.panel.LeftButton(), QEvent::MouseButtonRelease, {3, 3});
    EXPECT_EQ(s.sent, (QStringList{"RO1;", "RO0;"}));

    // Any mouse button holds.
    s.sent.clear();
    Mouse(*s.panel.RightButton(), QEvent::MouseButtonPress, {3, 3}, Qt::RightButton);
    Mouse(*s.panel.RightButton(), QEvent::MouseButtonRelease, {3, 3}, Qt::RightButton);
    EXPECT_EQ(s.sent, (QStringList{"RO2;", "RO0;"}));

    // Back to push buttons.
    s.panel.SetPushAndHold(false);
    EXPECT_EQ(s.panel.RightButton()->geometry(), QRect(118, 78, 49, 25));
    EXPECT_TRUE(s.panel.StopButton()->isVisible());
    s.sent.clear();
    Mouse(*s.panel.LeftButton(), QEvent::MouseButtonPress, {3, 3});
    EXPECT_TRUE(s.sent.isEmpty()); // a push button acts on its click
    Mouse(*s.panel.LeftButton(), QEvent::MouseButtonRelease, {3, 3});
    EXPECT_EQ(s.sent, QStringList{"RO1;"});
}

TEST(RotatorPanel, LostReleaseInPushAndHoldStops)
{
    {
        Station s; // the panel hidden while a button is held
        s.panel.show();
        s.panel.SetPushAndHold(true);
        Mouse(*s.panel.RightButton(), QEvent::MouseButtonPress, {3, 3});
        s.panel.hide();
        EXPECT_EQ(s.sent, (QStringList{"RO2;", "RO0;"}));
    }
    {
        Station s; // the window deactivated while held
        s.panel.show();
        s.panel.SetPushAndHold(true);
        Mouse(*s.panel.LeftButton(), QEvent::MouseButtonPress, {3, 3});
        QEvent deactivated(QEvent::ActivationChange);
        QCoreApplication::sendEvent(&s.panel, &deactivated);
        EXPECT_EQ(s.sent, (QStringList{"RO1;", "RO0;"}));
    }
    {
        Station s; // the button loses the mouse
        s.panel.show();
        s.panel.SetPushAndHold(true);
        Mouse(*s.panel.LeftButton(), QEvent::MouseButtonPress, {3, 3});
        QEvent ungrab(QEvent::UngrabMouse);
        QCoreApplication::sendEvent(s.panel.LeftButton(), &ungrab);
        EXPECT_EQ(s.sent, (QStringList{"RO1;", "RO0;"}));
    }
    {
        Station s; // push buttons keep turning when the panel hides
        s.panel.show();
        Click(*s.panel.LeftButton());
        s.panel.hide();
        EXPECT_EQ(s.sent, QStringList{"RO1;"});
    }
}

TEST(RotatorPanel, GoLeavesPushAndHoldFirst)
{
    Station s;
    s.panel.SetPushAndHold(true);
    s.Report(0, 300);
    s.Go(Preset("North", 0));
    EXPECT_FALSE(s.panel.PushAndHold());
    EXPECT_EQ(s.panel.LeftButton()->width(), 49);
    EXPECT_EQ(s.sent, QStringList{"RO1;"});
    EXPECT_EQ(s.panel.PresetDirection(), 0);
}

TEST(RotatorPanel, PresetListEnablesComboAndGo)
{
    Station s;
    EXPECT_FALSE(s.panel.PresetComboBox()->isEnabled());
    EXPECT_FALSE(s.panel.GoButton()->isEnabled());
    const QStringList presets{Preset("EU", 45), Preset("JA", 330)};
    s.panel.SetRotatorPresets(presets);
    EXPECT_TRUE(s.panel.PresetComboBox()->isEnabled());
    EXPECT_TRUE(s.panel.GoButton()->isEnabled());
    EXPECT_EQ(s.panel.RotatorPresets(), presets);
    s.panel.SetRotatorPresets({});
    EXPECT_FALSE(s.panel.PresetComboBox()->isEnabled());
    EXPECT_FALSE(s.panel.GoButton()->isEnabled());
}

TEST(RotatorPanel, BottomEdgeResizesWithinLimits)
{
    Station s;
    s.panel.show();
    EXPECT_EQ(s.panel.size(), QSize(173, 251));
    Mouse(s.panel, QEvent::MouseMove, {80, 100});
    EXPECT_EQ(s.panel.cursor().shape(), Qt::ArrowCursor);
    Mouse(s.panel, QEvent::MouseMove, {80, 249});
    EXPECT_EQ(s.panel.cursor().shape(), Qt::SplitVCursor);

    Mouse(s.panel, QEvent::MouseButtonPress, {80, 249});
    Mouse(s.panel, QEvent::MouseMove, {80, 200});
    EXPECT_EQ(s.panel.height(), 202);
    Mouse(s.panel, QEvent::MouseMove, {80, 0});
    EXPECT_EQ(s.panel.height(), 168);
    Mouse(s.panel, QEvent::MouseMove, {80, 600});
    EXPECT_EQ(s.panel.height(), 251);
    Mouse(s.panel, QEvent::MouseButtonRelease, {80, 600});
    EXPECT_EQ(s.panel.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(s.panel.width(), 173);
    s.panel.resize(173, 100);
    EXPECT_EQ(s.panel.height(), 168);
}

TEST(RotatorPanel, EngineEventBoundWhileThePanelLives)
{
    testsupport::ManualTimers timers;
    TFTCATInterface engine;
    {
        TYaesuRotatorPanel panel;
        panel.SetFTCATInterface(&engine);
        EXPECT_TRUE(bool(engine.OnRotator));
        panel.SetFTCATInterface(nullptr);
        EXPECT_FALSE(bool(engine.OnRotator));
        panel.SetFTCATInterface(&engine);
    }
    EXPECT_FALSE(bool(engine.OnRotator));
    engine.HandleCATCommand(QStringLiteral("RO2100100;"));
}

TEST(RotatorPanel, RendersOffscreen)
{
    Station s;
    s.Report(0, 270, 80);
    const QImage img = s.panel.grab().toImage();
    EXPECT_EQ(widgets::ToBGR(img.pixelColor(3, 240)), 0x414141u);
    EXPECT_EQ(widgets::ToBGR(img.pixelColor(63 + 102, 26 + 21)), widgets::clBlack);
    // The heading is drawn in the readout colour somewhere in its panel.
    bool lit = false;
    for (int y = 26; y < 49 && !lit; ++y)
        for (int x = 63; x < 167 && !lit; ++x)
            lit = widgets::ToBGR(img.pixelColor(x, y)) == 0xFCDB83u;
    EXPECT_TRUE(lit);
}

// The rocker key (upper or lower half of the release) and the VFO key
// picture: names and sizes per model, hints, and the 400 ms blink of a
// muted receiver driven by hand.
#include "widgets/RCButton.h"
#include "widgets/VFOABButton.h"

#include "tests/support/ManualTimers.h"
#include "widgets/BitmapCatalogue.h"
#include "widgets/Colors.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QStringList>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

void Send(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    // As in real Qt events, a press lists its button among those held, while a release no longer
    // does.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent e(type, QPointF(pos), QPointF(w.mapToGlobal(pos)), button, held, Qt::NoModifier);
    // sendEvent delivers at once, so the key's handlers have run by the time it returns and the
    // caller can check the result directly.
    QCoreApplication::sendEvent(&w, &e);
}

void Click(QWidget& w, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    Send(w, QEvent::MouseButtonPress, pos, button);
    Send(w, QEvent::MouseButtonRelease, pos, button);
}

} // namespace

TEST(RockerButton, ReleaseHalfChoosesTheDirection)
{
    TRCButton b;
    b.resize(29, 17); // the middle row is y = 8
    QStringList log;
    b.OnClickUp = [&] { log << "up"; };
    b.OnClickDown = [&] { log << "down"; };
    b.OnClick = [&] { log << "click"; };
    struct Case {
        int y;
        Qt::MouseButton button;
        const char* expected;
    };
    // Rows 0 to 7 are the upper half. The middle row 8, which is 17 / 2, already belongs to the
    // lower half, down to row 16. The rocker answers the right and middle buttons too, but OnClick
    // needs the left one and comes after the direction callback.
    const Case cases[] = {
        {0, Qt::LeftButton, "up click"},   {7, Qt::LeftButton, "up click"},
        {8, Qt::LeftButton, "down click"}, {16, Qt::LeftButton, "down click"},
        {3, Qt::RightButton, "up"},        {12, Qt::MiddleButton, "down"},
    };
    for (const Case& c : cases) {
        log.clear();
        Click(b, {10, c.y}, c.button);
        EXPECT_EQ(log.join(' '), QString::fromLatin1(c.expected)) << "y " << c.y << " button " << int(c.button);
    }
    EXPECT_FALSE(b.Down()) << "a rocker has no group and never latches";
}

TEST(RockerButton, OwnersMouseUpReplacesTheRocker)
{
    TRCButton b;
    b.resize(29, 17);
    int steps = 0, own = 0;
    b.OnClickUp = [&] { ++steps; };
    b.OnClickDown = [&] { ++steps; };
    // Once an owner sets OnMouseUp, the key leaves the release to it. The click at y = 2 would
    // otherwise have called OnClickUp.
    b.OnMouseUp = [&](TMouseButton, Qt::KeyboardModifiers, int32_t, int32_t) { ++own; };
    Click(b, {5, 2});
    EXPECT_EQ(own, 1);
    EXPECT_EQ(steps, 0);
}

TEST(VFOKeyNames, PicturesAndHints)
{
    struct Case {
        TTransceiver model;
        TVFOButtonType type;
        const char* off;
        const char* on;
    };
    // The FTDX5000 names carry the VFO letter, since that model has separate pictures for A and B.
    // The other models share one RX and one TX pair, so vfoBTX on an FT2000D gives the plain
    // FT2000_TX names. Index 0 is the dark picture and index 1 the lit one.
    const Case cases[] = {
        {TTransceiver::FT2000, TVFOButtonType::vfoARX, "FT2000_RX_0", "FT2000_RX_1"},
        {TTransceiver::FT2000D, TVFOButtonType::vfoBTX, "FT2000_TX_0", "FT2000_TX_1"},
        {TTransceiver::FT950, TVFOButtonType::vfoBRX, "FT950_RX_0", "FT950_RX_1"},
        {TTransceiver::FTDX5000, TVFOButtonType::vfoARX, "FT5K_RX_A_0", "FT5K_RX_A_1"},
        {TTransceiver::FTDX5000, TVFOButtonType::vfoBTX, "FT5K_TX_B_0", "FT5K_TX_B_1"},
    };
    for (const Case& c : cases) {
        const auto names = VFOKeyPictureNames(c.model, c.type);
        EXPECT_EQ(names[0], QString::fromLatin1(c.off));
        EXPECT_EQ(names[1], QString::fromLatin1(c.on));
    }
    // The hint names RX or TX and the state, but not the VFO, so both receivers' keys read alike.
    EXPECT_EQ(VFOKeyHint(TVFOButtonType::vfoARX, TVFOState::vfoOn), "RX on");
    EXPECT_EQ(VFOKeyHint(TVFOButtonType::vfoBTX, TVFOState::vfoOff), "TX off");
    EXPECT_EQ(VFOKeyHint(TVFOButtonType::vfoBRX, TVFOState::vfoMute), "RX mute");
}

TEST(VFOKeyNames, SixteenPicturesAtTheirSizes)
{
    // The pictures are looked up by name, so they have to be registered before the first SizeOf or
    // Get. The loops below cover 2 x 2 x 2 names for the FT2000 and FT950 and as many for the
    // FT5K, sixteen in all.
    RegisterVFOKeyBitmaps();
    for (const char* model : {"FT2000", "FT950"})
        for (const char* key : {"RX", "TX"})
            for (int lit = 0; lit < 2; ++lit)
                EXPECT_EQ(TBitmapCatalogue::SizeOf(QStringLiteral("%1_%2_%3").arg(model, key).arg(lit)), QSize(34, 12));
    for (const char* key : {"RX", "TX"})
        for (const char* vfo : {"A", "B"})
            for (int lit = 0; lit < 2; ++lit)
                EXPECT_EQ(TBitmapCatalogue::SizeOf(QStringLiteral("FT5K_%1_%2_%3").arg(key, vfo).arg(lit)), QSize(20, 9));
    // Lit and dark differ where the LED is.
    const QImage dark = TBitmapCatalogue::Get("FT2000_RX_0").toImage();
    const QImage lit = TBitmapCatalogue::Get("FT2000_RX_1").toImage();
    // The construction test compares this same pixel to tell which picture the key shows, which
    // works only because the two differ here.
    EXPECT_NE(dark.pixel(5, 6), lit.pixel(5, 6));
}

class VFOKey : public ::testing::Test {
protected:
    testsupport::ManualTimers timers; // before the key, which makes its timer
    TVFOABButton key;
};

TEST_F(VFOKey, Construction)
{
    EXPECT_EQ(key.size(), QSize(34, 12));
    EXPECT_EQ(key.VFOState(), TVFOState::vfoOff);
    EXPECT_EQ(key.PictureName(), "FT2000_RX_0");
    EXPECT_EQ(key.Hint(), "RX off");
    EXPECT_FALSE(key.MuteTimer().Enabled());
    EXPECT_EQ(key.MuteTimer().Interval(), 400);
    const QImage shown = key.grab().toImage();
    EXPECT_EQ(shown.pixel(5, 6), TBitmapCatalogue::Get("FT2000_RX_0").toImage().pixel(5, 6));
}

TEST_F(VFOKey, MuteBlinksEvery400ms)
{
    // Muting starts the timer but shows the dark picture first. The first flip comes a full
    // interval later, at 400 ms and not at 399.
    key.SetVFOState(TVFOState::vfoMute);
    EXPECT_TRUE(key.MuteTimer().Enabled());
    EXPECT_EQ(key.PictureName(), "FT2000_RX_0");
    EXPECT_EQ(key.Hint(), "RX mute");
    timers.Advance(399);
    EXPECT_EQ(key.PictureName(), "FT2000_RX_0");
    timers.Advance(1);
    EXPECT_EQ(key.PictureName(), "FT2000_RX_1");
    // Setting mute again does not restart the timer: the next flip is still
    // due 400 ms after the last one.
    timers.Advance(200);
    key.SetVFOState(TVFOState::vfoMute);
    // The last flip was at 400 ms and mute was set again at 600. Reaching 800 flips to dark, while
    // a restarted timer would have waited until 1000.
    timers.Advance(200);
    EXPECT_EQ(key.PictureName(), "FT2000_RX_0");

    // Any state other than mute takes its picture from the state itself, so the lit one appears at
    // once although the blink stood on dark.
    key.SetVFOState(TVFOState::vfoOn);
    EXPECT_FALSE(key.MuteTimer().Enabled());
    EXPECT_EQ(key.PictureName(), "FT2000_RX_1");
    EXPECT_EQ(key.Hint(), "RX on");
    timers.Advance(2000);
    EXPECT_EQ(key.PictureName(), "FT2000_RX_1") << "stopped on the lit picture";
}

TEST_F(VFOKey, BlinkingResumesFromItsLastPicture)
{
    key.SetVFOState(TVFOState::vfoMute);
    timers.Advance(400); // lit
    key.SetVFOState(TVFOState::vfoOff);
    EXPECT_EQ(key.PictureName(), "FT2000_RX_0");
    // The key keeps a blink index apart from the state. It stood on lit when the key was switched
    // off, so the first flip after this goes to dark and the second back to lit.
    key.SetVFOState(TVFOState::vfoMute);
    timers.Advance(400);
    EXPECT_EQ(key.PictureName(), "FT2000_RX_0") << "the blink index went on from lit to dark";
    timers.Advance(400);
    EXPECT_EQ(key.PictureName(), "FT2000_RX_1");
}

TEST_F(VFOKey, FT5KKeysUseTheirOwnSmallerPictures)
{
    key.SetTransceiver(TTransceiver::FTDX5000);
    EXPECT_EQ(key.size(), QSize(20, 9));
    EXPECT_EQ(key.PictureName(), "FT5K_RX_A_0");
    key.SetVFOState(TVFOState::vfoOn);
    // State, type and model are kept separately, and a change of one rebuilds name and hint from
    // all three. The key therefore stays lit through the changes of type and model below.
    key.SetVFOButtonType(TVFOButtonType::vfoBRX);
    EXPECT_EQ(key.PictureName(), "FT5K_RX_B_1");
    EXPECT_EQ(key.Hint(), "RX on");
    key.SetVFOButtonType(TVFOButtonType::vfoBTX);
    EXPECT_EQ(key.PictureName(), "FT5K_TX_B_1");
    EXPECT_EQ(key.Hint(), "TX on");
    key.SetTransceiver(TTransceiver::FT950);
    EXPECT_EQ(key.size(), QSize(34, 12));
    // The type is still vfoBTX, but this model's names have no letter, so the B disappears.
    EXPECT_EQ(key.PictureName(), "FT950_TX_1");
}

TEST_F(VFOKey, ClickIsALeftPressAndReleaseOnTheKey)
{
    int clicks = 0;
    key.OnClick = [&] { ++clicks; };
    Click(key, {5, 5});
    EXPECT_EQ(clicks, 1);
    Click(key, {5, 5}, Qt::RightButton);
    Send(key, QEvent::MouseButtonPress, {5, 5});
    // The key is 34 pixels wide, so x = 50 is outside and this release must not count. The check
    // below covers it together with the right click before it.
    Send(key, QEvent::MouseButtonRelease, {50, 5});
    EXPECT_EQ(clicks, 1);
}

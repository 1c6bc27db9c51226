// The RTTY window in the main window: shown with the engine in use, and F12
// sending through it in FSK instead of keying the radio.
#include "accessories/DataModuleRTTY.h"
#include "accessories/RTTYPanel.h"
#include "core/modules/DataModule.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "core/FTCATInterface.h"
#include "shell/MainForm.h"
#include "tests/accessories/RttyTestSupport.h"
#include "tests/shell/MainFormFixture.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

using Posts = std::vector<std::pair<uint32_t, int32_t>>;

// Builds the main window around a TDMRTTY whose engine link is a recording channel: a test plays
// the engine through channel->Engine() and reads what the program sent to it in channel->Posts.
// Start() has to run first in each test, since channel and rtty are null until then.
class RTTYWindowTest : public MainFormTest {
protected:
    // rtty belongs to this class and would be destroyed before the base class's form and dm, which
    // were both given a pointer to it, so these two are let go here first.
    ~RTTYWindowTest() override
    {
        form.reset(); // before the module it closes on the way out
        dm.reset();
    }
    void Start(const QByteArray& settings)
    {
        WriteSettings(settings);
        auto c = std::make_unique<rttytest::RecordingChannel>();
        // Taken before the move: rtty owns the channel from the next line on, so this pointer is
        // good only as long as rtty lives.
        channel = c.get();
        rtty = std::make_unique<TDMRTTY>(std::move(c));
        ini = std::make_unique<TDMIni>();
        ft2k = std::make_unique<TDMFT2K>();
        dm = std::make_unique<TDM>();
        TNeighbourModules m;
        m.RTTY = rtty.get();
        m.RemoteRTTY = rtty.get();
        dm->SetModules(m);
        form = std::make_unique<TMainForm>();
        form->ScreenWidth = [] { return 1920; };
        form->StyleFolder = folders.Root();
        form->SetRTTY(rtty.get());
        rtty->SetRTTYPanel(form->RTTYPanel);
        form->FormCreate();
        timers.Advance(TMainForm::kStartTimer1Interval);
    }

    rttytest::RecordingChannel* channel = nullptr;
    std::unique_ptr<TDMRTTY> rtty;
};

TEST_F(RTTYWindowTest, F12SendsThroughTheRTTYWindowInFSKOnly)
{
    Start("[General]\nCompactView=1\nRTTYWindowVisible=1\n[MMTTY]\nUseMMTTYEngine=1\n");
    EXPECT_TRUE(form->RTTYPanelAction->isVisible());
    ASSERT_FALSE(form->RTTYPanel->isHidden());
    EXPECT_EQ(form->RTTYPanel->MaxLines(), 45u);
    channel->Engine(TMMTTYInterface::kStarted, 0);
    EXPECT_TRUE(form->RTTYPanel->Connected());
    channel->Posts.clear();

    form->TransmitAction->trigger(); // USB: the radio's transmit
    EXPECT_TRUE(channel->Posts.empty());
    for (TMode mode : {TMode::mdFSK, TMode::mdFSK_R}) {
        Engine().PrepareRX();
        Engine().SetModeA(mode);
        // Drops whatever the mode change itself posted, so the comparison sees F12 alone.
        channel->Posts.clear();
        form->TransmitAction->trigger();
        EXPECT_EQ(channel->Posts, (Posts{{3, 2}, {4, 13}})) << int(mode);
    }
    // The mode is still mdFSK_R from the last pass, so the hidden window is the only thing that
    // differs.
    form->RTTYPanelAction->trigger(); // hidden: F12 is the radio's again
    channel->Posts.clear();
    form->TransmitAction->trigger();
    EXPECT_TRUE(channel->Posts.empty());
}

TEST_F(RTTYWindowTest, WithoutTheEngineTheWindowsActionIsHidden)
{
    // UseMMTTYEngine and RTTYWindowVisible are both left out, so their defaults apply.
    Start("[General]\nCompactView=1\n");
    EXPECT_FALSE(form->RTTYPanelAction->isVisible());
    EXPECT_TRUE(form->RTTYPanel->isHidden());
}

} // namespace

// Every codec, bit depth and channel count through a codec page and back
// into the modules.
#include "remote/RACodec.h"
#include "shell/settings/SettingsAudioCodecs.h"
#include "tests/shell/settings/SettingsFixture.h"
#include "tests/support/TempFolders.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <gtest/gtest.h>

namespace {

// Takes codec settings from a module into a settings page and back, for six codecs, two bit depths
// and two channel counts, 24 cases in all. Each case sets the module, fills the page, changes the
// module and applies the page, so that Apply has something to put back. GSM codecs differ: the
// page locks bits and channels, and the result is mono. The click test uses a page without modules
// and watches its change callback.
struct CodecCase {
    TCodec codec;
    int bits;
    int channels;
};

std::vector<CodecCase> AllCases()
{
    std::vector<CodecCase> cases;
    for (TCodec c : {TCodec::PCM8, TCodec::PCM11, TCodec::PCM22, TCodec::GSM610_8, TCodec::GSM610_11,
                     TCodec::GSM610_22})
        for (int bits : {8, 16})
            for (int channels : {1, 2})
                cases.push_back({c, bits, channels});
    return cases;
}

class CodecPageTest : public ::testing::TestWithParam<CodecCase> {
protected:
    // Must stay above the module set, whose initializer calls Root(): members are built in the
    // order they are declared.
    testsupport::TempFolders folders;
    settingstest::ModuleSet set{folders.Root() + "/Mavrotel.ini"};
};

TEST_P(CodecPageTest, ClientPageShowsAndSetsTheCodec)
{
    const CodecCase c = GetParam();
    const bool gsm = TRACodec::IsGSMCodec(c.codec);
    TRACodec& out = set.AudioClient.RAAudioOut().Codec();
    out.SetCodec(c.codec);
    out.SetBitsPerSample(c.bits);
    out.SetChannels(c.channels);

    TSettingsAudioClientCodecsFrame page;
    int changes = 0;
    page.OnCodecChange = [&] { ++changes; };
    page.Fill(set.M);
    EXPECT_EQ(page.CodecRadioGroup->checkedId(), gsm ? 1 : 0);
    EXPECT_EQ(page.BPSBox->isEnabled(), !gsm);
    EXPECT_EQ(page.ChannelsBox->isEnabled(), !gsm);
    // A GSM case with two channels shows the rate for one, the same number of channels that Apply
    // sets below.
    EXPECT_EQ(page.TransferRateLabel->text(),
              TRACodec::GetTransferRate(c.codec, uint8_t(c.bits), uint8_t(gsm ? 1 : c.channels)));

    // Apply into a module that holds something else.
    out.SetCodec(TCodec::PCM8);
    // PCM cases get the other depth, 8 for 16 and 16 for 8. GSM cases get 16, so one with 8 bits
    // must get its 8 back although the box is disabled.
    out.SetBitsPerSample(gsm || c.bits == 8 ? 16 : 8);
    out.SetChannels(c.channels == 1 ? 2 : 1);
    page.Apply(set.M);
    EXPECT_EQ(out.Codec(), c.codec);
    EXPECT_EQ(out.BitsPerSample(), c.bits);
    EXPECT_EQ(out.Channels(), gsm ? 1 : c.channels);
    const TRACodec& in = set.AudioClient.RAAudioIn().Codec();
    EXPECT_EQ(in.Codec(), c.codec);
    EXPECT_EQ(in.BitsPerSample(), c.bits);
    // The client's input is mono whatever the page says: PCM with two channels gives an output of
    // 2 and an input of 1.
    EXPECT_EQ(in.Channels(), 1);
}

TEST_P(CodecPageTest, ServerPageSetsInputCodecAndMonoOutput)
{
    const CodecCase c = GetParam();
    TRACodec& in = set.AudioServer.RAAudioIn().Codec();
    in.SetCodec(c.codec);
    in.SetBitsPerSample(c.bits);
    in.SetChannels(c.channels);
    in.UserChosenCodec = false;
    TSettingsAudioServerCodecsFrame page;
    page.Fill(set.M);
    in.SetCodec(TCodec::PCM8);
    page.Apply(set.M);
    EXPECT_EQ(in.Codec(), c.codec);
    EXPECT_EQ(in.BitsPerSample(), c.bits);
    // Apply writes the codec but must leave this flag down, since the page was only filled and
    // applied.
    EXPECT_FALSE(in.UserChosenCodec);
    EXPECT_EQ(set.AudioServer.RAAudioOut().Codec().Codec(), c.codec);
    EXPECT_EQ(set.AudioServer.RAAudioOut().Codec().Channels(), 1);
}

INSTANTIATE_TEST_SUITE_P(All, CodecPageTest, ::testing::ValuesIn(AllCases()));

TEST(CodecPageClicks, GsmDisablesBitsAndChannelsAndEachClickTellsTheListener)
{
    TSettingsAudioClientCodecsFrame page;
    QStringList rates;
    // Reads the label inside the callback, so the page has to update the label before it tells the
    // listener.
    page.OnCodecChange = [&] { rates << page.TransferRateLabel->text(); };
    page.CodecRadioGroup->button(1)->click();
    EXPECT_FALSE(page.BPSBox->isEnabled());
    EXPECT_FALSE(page.ChannelsBox->isEnabled());
    page.CodecRadioGroup->button(0)->click();
    EXPECT_TRUE(page.BPSBox->isEnabled());
    page.SampleRateRadioGroup->button(2)->click();
    EXPECT_EQ(page.ChosenCodec(), TCodec::PCM22);
    ASSERT_EQ(rates.size(), 3);
    // The page was never filled, so 8 bits and one channel are its own starting values.
    EXPECT_EQ(rates.last(), TRACodec::GetTransferRate(TCodec::PCM22, 8, 1));
}

} // namespace

/*
 * Turns four radio groups into a codec with its bits and channels for the remote-audio streams,
 * and back. Fill hands a stream's stored codec to ShowFrom, which checks the matching buttons;
 * Apply reads them through the Chosen methods, and ApplyTo writes both directions of the module.
 * Clicks in between only refresh the page, its transfer rate and the listener. The client and
 * server pages differ in the stream that leads: the client's output or the server's input, the two
 * ends of the path from radio to operator.
 */
#include "shell/settings/SettingsAudioCodecs.h"

#include "remote/DMAudioClient.h"
#include "remote/DMAudioServer.h"
#include "remote/RACodec.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>

namespace {
// A button's id is its position in Items, so the order of the captions is what ShowCodec and the
// Chosen methods rely on. Items must hold at least one caption, because button 0 is checked
// without a null test.
QGroupBox* Group(const QString& Caption, const QStringList& Items, QButtonGroup* Buttons)
{
    auto* box = new QGroupBox(Caption);
    auto* l = new QVBoxLayout(box);
    for (int i = 0; i < Items.size(); ++i) {
        auto* b = new QRadioButton(Items[i]);
        Buttons->addButton(b, i);
        l->addWidget(b);
    }
    Buttons->button(0)->setChecked(true);
    return box;
}

// setChecked does not emit idClicked, so no handler runs from here. An Id without a button leaves
// the group as it was.
void Check(QButtonGroup* Group, int Id)
{
    if (auto* b = Group->button(Id))
        b->setChecked(true);
}

// Rows follow the ids of the codec group, columns those of the sample rate group: ids 1 and 2 give
// GSM610_22.
constexpr TCodec kCodecs[2][3] = {{TCodec::PCM8, TCodec::PCM11, TCodec::PCM22},
                                  {TCodec::GSM610_8, TCodec::GSM610_11, TCodec::GSM610_22}};
} // namespace

TSettingsAudioCodecsPage::TSettingsAudioCodecsPage(const QString& Title, QWidget* parent) : TSettingsPage(Title, parent)
{
    CodecRadioGroup = new QButtonGroup(this);
    SampleRateRadioGroup = new QButtonGroup(this);
    BPSRadioGroup = new QButtonGroup(this);
    ChannelsRadioGroup = new QButtonGroup(this);
    auto* grid = new QGridLayout;
    grid->addWidget(Group(QStringLiteral(" Co&dec "),
                          {QStringLiteral("PCM uncompressed"), QStringLiteral("GSM 6.10 compressed (only mono)")},
                          CodecRadioGroup),
                    0, 0);
    grid->addWidget(Group(QStringLiteral(" Sample &rate "),
                          {QStringLiteral("8 kHz"), QStringLiteral("11 kHz"), QStringLiteral("22 kHz")},
                          SampleRateRadioGroup),
                    0, 1);
    BPSBox = Group(QStringLiteral(" &Bits per sample "), {QStringLiteral("8 bit"), QStringLiteral("16 bit")},
                   BPSRadioGroup);
    ChannelsBox = Group(QStringLiteral(" C&hannels "), {QStringLiteral("mono"), QStringLiteral("stereo")},
                        ChannelsRadioGroup);
    grid->addWidget(BPSBox, 1, 0);
    grid->addWidget(ChannelsBox, 1, 1);
    Body()->addLayout(grid);
    TransferRateLabel = new QLabel(QStringLiteral("Transfer rate"));
    TransferRateLabel->setObjectName(QStringLiteral("TransferRateLabel"));
    Body()->addWidget(TransferRateLabel);

    connect(CodecRadioGroup, &QButtonGroup::idClicked, this, [this] { CodecRadioGroupClick(); });
    for (QButtonGroup* g : {SampleRateRadioGroup, BPSRadioGroup, ChannelsRadioGroup})
        connect(g, &QButtonGroup::idClicked, this, [this] { CodecChanged(); });
}

// Disabled groups keep their checked buttons, so a change to GSM and back to PCM brings the
// earlier bits and channels back.
void TSettingsAudioCodecsPage::CodecRadioGroupClick()
{
    const bool pcm = CodecRadioGroup->checkedId() == 0;
    BPSBox->setEnabled(pcm);
    ChannelsBox->setEnabled(pcm);
    CodecChanged();
}

void TSettingsAudioCodecsPage::CodecChanged()
{
    TransferRateLabel->setText(TRACodec::GetTransferRate(ChosenCodec(), uint8_t(ChosenBits()), uint8_t(ChosenChannels())));
    if (OnCodecChange)
        OnCodecChange();
}

void TSettingsAudioCodecsPage::ShowCodec(TCodec Codec, int Bits, int Channels)
{
    // Counts on TCodec numbering its values from 0 in the order of kCodecs: 4 gives 4 / 3 = 1 and
    // 4 % 3 = 1, the buttons for GSM at 11 kHz.
    const int c = int(Codec);
    Check(CodecRadioGroup, c / 3);
    Check(SampleRateRadioGroup, c % 3);
    if (Bits == 8 || Bits == 16)
        Check(BPSRadioGroup, Bits == 16 ? 1 : 0);
    Check(ChannelsRadioGroup, Channels == 2 ? 1 : 0);
    // Called by hand because the checks above emit no idClicked; it sets the enabled state first,
    // then the rate label and the listener follow.
    CodecRadioGroupClick();
}

TCodec TSettingsAudioCodecsPage::ChosenCodec() const
{
    // checkedId is -1 while no button is checked; the clamp turns that into index 0.
    return kCodecs[std::clamp(CodecRadioGroup->checkedId(), 0, 1)][std::clamp(SampleRateRadioGroup->checkedId(), 0, 2)];
}

int TSettingsAudioCodecsPage::ChosenBits() const
{
    return BPSRadioGroup->checkedId() == 1 ? 16 : 8;
}

int TSettingsAudioCodecsPage::ChosenChannels() const
{
    if (TRACodec::IsGSMCodec(ChosenCodec()))
        return 1;
    return ChannelsRadioGroup->checkedId() == 1 ? 2 : 1;
}

void TSettingsAudioCodecsPage::ShowFrom(const TRACodec& Codec)
{
    ShowCodec(Codec.Codec(), Codec.BitsPerSample(), Codec.Channels());
}

// Partner copies the codec and bits that Main reports after its setters, not the buttons, so both
// directions agree even where Main holds something else than was chosen.
void TSettingsAudioCodecsPage::ApplyTo(TRACodec& Main, TRACodec& Partner) const
{
    Main.SetCodec(ChosenCodec());
    Main.SetBitsPerSample(ChosenBits());
    Main.SetChannels(ChosenChannels());
    // The other direction runs the same codec, always mono.
    Partner.SetCodec(Main.Codec());
    Partner.SetBitsPerSample(Main.BitsPerSample());
    Partner.SetChannels(1);
}

TSettingsAudioClientCodecsFrame::TSettingsAudioClientCodecsFrame(QWidget* parent)
    : TSettingsAudioCodecsPage(QStringLiteral("Audio Client Codecs"), parent)
{
}

void TSettingsAudioClientCodecsFrame::Fill(const TSettingsModules& M) { ShowFrom(M.AudioClient->RAAudioOut().Codec()); }

void TSettingsAudioClientCodecsFrame::Apply(const TSettingsModules& M)
{
    ApplyTo(M.AudioClient->RAAudioOut().Codec(), M.AudioClient->RAAudioIn().Codec());
}

TSettingsAudioServerCodecsFrame::TSettingsAudioServerCodecsFrame(QWidget* parent)
    : TSettingsAudioCodecsPage(QStringLiteral("Audio Server Codecs"), parent)
{
    UserChosenCodecCheckBox = new QCheckBox(QStringLiteral("&Remote user may change Codec"));
    Body()->addWidget(UserChosenCodecCheckBox);
    // Sound that is running keeps its format until it stops.
    Body()->addWidget(settings::Note(QStringLiteral("A new codec is used from the next time the audio starts.")));
}

void TSettingsAudioServerCodecsFrame::Fill(const TSettingsModules& M)
{
    ShowFrom(M.AudioServer->RAAudioIn().Codec());
    UserChosenCodecCheckBox->setChecked(M.AudioServer->RAAudioIn().Codec().UserChosenCodec);
}

void TSettingsAudioServerCodecsFrame::Apply(const TSettingsModules& M)
{
    ApplyTo(M.AudioServer->RAAudioIn().Codec(), M.AudioServer->RAAudioOut().Codec());
    // The permission lives in the input's codec alone, the same one Fill reads it from.
    M.AudioServer->RAAudioIn().Codec().UserChosenCodec = UserChosenCodecCheckBox->isChecked();
}

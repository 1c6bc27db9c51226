/*
 * Builds the equaliser window and carries values between its controls, the plot, the equaliser
 * panel and the CAT engine. The constructor only lays out and wires; the first show binds the
 * engine's menu event and then requests the settings. Each answer goes through one handler to
 * either the bandwidth buttons or the equaliser, and equaliser values are also kept in the restore
 * table. Operator clicks take the other direction, to the engine or the equaliser. The bandwidth
 * index FTXBW is shared by both directions and has to be set before the band is redrawn.
 */
#include "panels/TXAudioSettingsForm.h"

#include "core/FTCATInterface.h"
#include "panels/EqualizerPanel.h"
#include "panels/PlotPanel.h"
#include "widgets/Colors.h"
#include "widgets/RCSpeedButton.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <algorithm>

namespace panels {

using widgets::FromBGR;

namespace {

constexpr uint32_t FormColor = 0x414141;

void SetSilverText(QWidget* w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, FromBGR(widgets::clSilver));
    w->setPalette(pal);
}

// The group box becomes the parent and so owns the button. No layout manages it, so adjustSize has
// to give it room for its caption.
QRadioButton* RadioItem(const QString& text, int top, QGroupBox* box)
{
    auto* b = new QRadioButton(text, box);
    b->move(10, top);
    SetSilverText(b);
    b->adjustSize();
    return b;
}

} // namespace

TTXAudioSettingsForm::TTXAudioSettingsForm(TFTCATInterface* engine, QWidget* parent)
    : QDialog(parent), FFTCATInterface(engine)
{
    setWindowTitle(QStringLiteral("Parametric Microphone Equalizer"));
    setWindowFlag(Qt::Tool);
    resize(804, 628);
    setMinimumSize(779, 486);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, FromBGR(FormColor));
    setPalette(pal);
    setFont(widgets::MapFontPixels(QStringLiteral("MS Sans Serif"), 11));

    sBevel1 = new QFrame(this);
    sBevel1->setGeometry(8, 8, 781, 397);
    sBevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);

    FPlotPanel = new TPlotPanel(this);
    FPlotPanel->setGeometry(16, 19, 764, 377);
    FPlotPanel->SetBackColor(widgets::clBlack);
    FPlotPanel->SetColor(widgets::clBlack);
    FPlotPanel->SetBevelOuter(widgets::TBevelCut::bvNone);
    FPlotPanel->SetGridColor(0x004000);
    FPlotPanel->SetBandwidthColor(widgets::clGreen);
    FPlotPanel->SetBandwidthBackColor(0x002000);
    FPlotPanel->SetBandwidthLow(300);
    FPlotPanel->SetBandwidthHigh(2700);
    FPlotPanel->SetMargin(18);
    FPlotPanel->SetPlotMode(TPlotMode::pmLine);
    // Keeps the pen's present colour and changes only the width.
    FPlotPanel->SetPlotPen({FPlotPanel->PlotPen().Color, 2});
    FPlotPanel->SetLayerOption(false);
    FPlotPanel->SetXScaleLog(true);
    // The axis from 40 to 5000 Hz takes in every edge in Bandwidths, the lowest being 40 and the
    // highest 3040.
    FPlotPanel->SetXMin(40);
    FPlotPanel->SetXMax(5000);
    FPlotPanel->SetXMarks(true);
    FPlotPanel->SetYScaleLog(false);
    FPlotPanel->SetYMin(-23);
    FPlotPanel->SetYMax(23);
    FPlotPanel->SetYInterval(5);
    FPlotPanel->SetYMarks(true);
    FPlotPanel->SetYTitle(QStringLiteral(" dB"));
    const TPlotPanel::TPlotFont marks{widgets::MapFontPixels(QStringLiteral("Tahoma"), 11), widgets::clSilver};
    FPlotPanel->SetXMarksFont(marks);
    FPlotPanel->SetYMarksFont(marks);

    PanelBW = new QWidget(this);
    PanelBW->setGeometry(8, 414, 105, 184);
    LabelTXBandwidth = new QLabel(QStringLiteral("SSB Bandwidth"), PanelBW);
    LabelTXBandwidth->setGeometry(0, 8, 105, 13);
    LabelTXBandwidth->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont bold = widgets::MapFontPixels(QStringLiteral("MS Sans Serif"), 11);
    bold.setBold(true);
    LabelTXBandwidth->setFont(bold);
    SetSilverText(LabelTXBandwidth);

    struct TButtonSpec {
        int32_t Top;
        const char* Caption;
        // The menu value and index into Bandwidths, which is not the order on screen: tag 5 sits
        // at 27, above tag 0 at 52.
        int32_t Tag;
    };
    // BWButton1 .. BWButton6; "3000 Wide" sits on top.
    static constexpr TButtonSpec buttons[] = {
        {52, "50 - 3000", 0},   {77, "100 - 2900", 1}, {102, "200 - 2800", 2},
        {127, "300 - 2700", 3}, {152, "400 - 2600", 4}, {27, "3000 Wide", 5},
    };
    for (size_t i = 0; i < FBWButtons.size(); ++i) {
        auto* b = new widgets::TRCSpeedButton(PanelBW);
        b->setGeometry(13, buttons[i].Top, 81, 22);
        b->SetCaption(QString::fromLatin1(buttons[i].Caption));
        b->SetTag(buttons[i].Tag);
        // The code here only ever presses buttons with SetDown(true); releasing the previous one
        // is left to the shared group.
        b->SetGroupIndex(1);
        b->OnClick = [this, b] { BWButtonClick(b); };
        FBWButtons[i] = b;
    }
    // Matches the 300 to 2700 Hz band given to the plot above, until the radio reports its own
    // value.
    FBWButtons[3]->SetDown(true);

    FEqualizerPanel = new TEqualizerPanel(this);
    FEqualizerPanel->move(120, 414);
    FEqualizerPanel->SetFTCATInterface(FFTCATInterface);
    FEqualizerPanel->SetPlotPanel(FPlotPanel);
    FEqualizerPanel->OnChanged = [this](QWidget*) { EqualizerPanelChanged(); };

    PanelButtons = new QWidget(this);
    PanelButtons->setGeometry(120, 508, 670, 90);

    auto* micOrProc = new QGroupBox(QStringLiteral(" Set Microphone Equalizer with ... "), PanelButtons);
    // As wide as the design, or as its title needs in this font.
    QStyleOptionGroupBox title;
    // The style is asked where the title would start in a 190 pixel box. With a start of 9 and a
    // text 200 wide the box becomes 9 + 200 + 2 = 211 pixels; a short title leaves it at 190.
    title.initFrom(micOrProc);
    title.text = micOrProc->title();
    title.rect = QRect(0, 0, 190, 69);
    title.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const int titleLeft =
        micOrProc->style()->subControlRect(QStyle::CC_GroupBox, &title, QStyle::SC_GroupBoxLabel, micOrProc).left();
    micOrProc->setGeometry(23, 8, std::max(190, titleLeft + micOrProc->fontMetrics().horizontalAdvance(title.text) + 2),
                           69);
    SetSilverText(micOrProc);
    FMicOrProcGroup = new QButtonGroup(this);
    FMicOrProc = {RadioItem(QStringLiteral("Speech Processor o&ff"), 20, micOrProc),
                  RadioItem(QStringLiteral("Speech Processor &on"), 42, micOrProc)};
    // The ids matter: MicOrProcClick passes them on as the speech processor setting, 0 for off and
    // 1 for on.
    FMicOrProcGroup->addButton(FMicOrProc[0], 0);
    FMicOrProcGroup->addButton(FMicOrProc[1], 1);
    FMicOrProc[0]->setChecked(true);
    // idClicked comes from clicks, not from setChecked, so preselecting an item does not run the
    // handler.
    connect(FMicOrProcGroup, &QButtonGroup::idClicked, this, [this](int) { MicOrProcClick(); });

    auto* plotGroup = new QGroupBox(QStringLiteral(" Plot ... "), PanelButtons);
    plotGroup->setGeometry(238, 8, 131, 69);
    SetSilverText(plotGroup);
    FPlotGroup = new QButtonGroup(this);
    FPlotItems = {RadioItem(QStringLiteral("Lines"), 20, plotGroup), RadioItem(QStringLiteral("Bars"), 42, plotGroup)};
    FPlotGroup->addButton(FPlotItems[0], 0);
    FPlotGroup->addButton(FPlotItems[1], 1);
    FPlotItems[0]->setChecked(true);
    connect(FPlotGroup, &QButtonGroup::idClicked, this, [this](int) { PlotRadioGroupClick(); });

    FRestoreButton = new QPushButton(QStringLiteral("&Restore old menu settings"), PanelButtons);
    // Its right edge stays beside Close; a wider caption takes room to the left.
    QStyleOptionButton face;
    face.initFrom(FRestoreButton);
    face.rect = QRect(0, 0, 146, 25);
    // 146 - faceRoom is what the style uses for the button's frame. With 138 pixels of room and a
    // caption 150 wide, the width is 150 + 146 - 138 = 158 and the left edge 562 - 158 = 404. The
    // caption is measured without its ampersand, which marks the shortcut and takes no width.
    const int faceRoom =
        FRestoreButton->style()->subElementRect(QStyle::SE_PushButtonContents, &face, FRestoreButton).width();
    const int restoreWidth =
        std::max(146, FRestoreButton->fontMetrics().horizontalAdvance(QStringLiteral("Restore old menu settings"))
                          + 146 - faceRoom);
    FRestoreButton->setGeometry(562 - restoreWidth, 47, restoreWidth, 25);
    FRestoreButton->setEnabled(false);
    connect(FRestoreButton, &QPushButton::clicked, this, [this] { RestoreButtonClick(); });

    FCloseButton = new QPushButton(QStringLiteral("&Close"), PanelButtons);
    FCloseButton->setGeometry(568, 47, 73, 25);
    FCloseButton->setDefault(true);
    connect(FCloseButton, &QPushButton::clicked, this, &QDialog::accept);

    setTabOrder(PanelBW, PanelButtons);
    setTabOrder(PanelButtons, FEqualizerPanel);

    // FormCreate: the restore table starts from the menu's neutral values.
    for (int32_t i = 0; i < int32_t(FRestore.size()); ++i) {
        // Items run in threes of frequency, gain and Q, so index 4 gets DefaultGain. An item the
        // radio never reports keeps this value, and Restore writes it like the others.
        switch (i % 3) {
        case 0: FRestore[size_t(i)] = DefaultFrequency; break;
        case 1: FRestore[size_t(i)] = DefaultGain; break;
        default: FRestore[size_t(i)] = DefaultQ; break;
        }
    }
}

// The bound handler captures this, so it must be removed before the window is gone.
TTXAudioSettingsForm::~TTXAudioSettingsForm()
{
    // Only a window that bound the event clears it, so one that was never
    // shown leaves another listener alone.
    if (FInitalized && FFTCATInterface)
        FFTCATInterface->OnMenuSettings = nullptr;
}

// Spontaneous events come from the window system, for example when a minimised window returns, and
// are not a new opening. The first-show test has to run before FormShow, which sets the flag;
// later shows keep the position the operator chose.
void TTXAudioSettingsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (!FInitalized) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        FCloseButton->setFocus();
    }
    FormShow();
}

// Runs its body once. The handler is bound before the request, so even an answer delivered during
// the call is received. Without an engine the window still draws its curve and counts as
// initialised.
void TTXAudioSettingsForm::FormShow()
{
    if (FInitalized)
        return;
    FEqualizerPanel->UpdatePlot();
    if (FFTCATInterface) {
        FFTCATInterface->OnMenuSettings = [this](int32_t MenuNo, const QString& MenuParameter) {
            FTCATInterfaceMenuSettings(MenuNo, MenuParameter);
        };
        FFTCATInterface->MicrophoneEqualizer().RequestMenuSettings();
    }
    FInitalized = true;
}

// Takes one menu answer: the engine maps the number to an item, and meqNone marks a menu that does
// not concern this window. Empty text fails the conversion and changes nothing, while a signed or
// zero-padded number such as +05 is read as decimal 5.
void TTXAudioSettingsForm::FTCATInterfaceMenuSettings(int32_t MenuNo, const QString& MenuParameter)
{
    if (!FFTCATInterface)
        return;
    const TMicEQ item = FFTCATInterface->MicrophoneEqualizer().GetMicEQType(MenuNo);
    if (item == TMicEQ::meqNone)
        return;
    // The radio sends gains with a sign; a parameter that is no number is
    // not taken over.
    bool ok = false;
    const int32_t value = MenuParameter.trimmed().toInt(&ok);
    if (!ok)
        return;
    // Bandwidth leaves here because it is no equaliser item and has no place in the restore table.
    if (item == TMicEQ::meqTXBandwidth) {
        FTXBW = static_cast<uint8_t>(value);
        ShowTXBandwidth();
        return;
    }
    FEqualizerPanel->Equalizer().SetValue(item, value);
    // The item's enum value is the index, so the equaliser items must stay numbered 0 to 17. Apart
    // from the constructor's defaults only radio answers are stored here, and a later answer for
    // the same item replaces the earlier one.
    FRestore[size_t(item)] = value;
}

// The radio's value moves the plot's band too: a pressed "100 - 2900" over
// a curve saying 2400 Hz would show two bandwidths at once.
void TTXAudioSettingsForm::ShowTXBandwidth()
{
    // A menu value of 6 or more has no entry, so the buttons and the plot's band stay as they
    // were.
    if (FTXBW >= Bandwidths.size())
        return;
    for (widgets::TRCSpeedButton* b : FBWButtons)
        if (b->Tag() == FTXBW)
            b->SetDown(true);
    ShowBandwidthEdges();
}

// Indexes Bandwidths unchecked; both callers test the range first. The two setters only store
// their value, so the band moves on screen through UpdatePlot. FTXBW 1 gives 100 and 2900 Hz.
void TTXAudioSettingsForm::ShowBandwidthEdges()
{
    FPlotPanel->SetBandwidthLow(Bandwidths[FTXBW].Low);
    FPlotPanel->SetBandwidthHigh(Bandwidths[FTXBW].High);
    FEqualizerPanel->UpdatePlot();
}

// The sender's tag, not its position, selects the bandwidth. Without an engine nothing is saved
// but the plot still follows.
void TTXAudioSettingsForm::BWButtonClick(widgets::TRCSpeedButton* Sender)
{
    const int32_t tag = Sender->Tag();
    if (tag < 0 || tag >= int32_t(Bandwidths.size()))
        return;
    FTXBW = static_cast<uint8_t>(tag);
    if (FFTCATInterface)
        FFTCATInterface->MicrophoneEqualizer().SaveBandwidthToMenu(FTXBW);
    ShowBandwidthEdges();
}

void TTXAudioSettingsForm::MicOrProcClick()
{
    const int id = FMicOrProcGroup->checkedId();
    // checkedId is -1 while no item is checked, which the cast would turn into 255.
    if (id >= 0)
        FEqualizerPanel->Equalizer().SetSpeechProcessor(static_cast<uint8_t>(id));
}

void TTXAudioSettingsForm::PlotRadioGroupClick()
{
    FPlotPanel->SetPlotMode(FPlotGroup->checkedId() == 0 ? TPlotMode::pmLine : TPlotMode::pmBar);
    FEqualizerPanel->UpdatePlot();
}

// Nothing here disables the button again, so the stored values can be restored repeatedly.
void TTXAudioSettingsForm::EqualizerPanelChanged() { FRestoreButton->setEnabled(true); }

// Puts all 18 table values into the equaliser with plot updates switched off, then saves them
// together and draws the curve once at the end. SaveAll must follow the loop, or it would save the
// values being replaced. The bandwidth selection is not touched.
void TTXAudioSettingsForm::RestoreButtonClick()
{
    FEqualizerPanel->SetPlotUpdate(false);
    for (int32_t i = 0; i < int32_t(FRestore.size()); ++i)
        FEqualizerPanel->Equalizer().SetValue(static_cast<TMicEQ>(i), FRestore[size_t(i)]);
    FEqualizerPanel->SetPlotUpdate(true);
    FEqualizerPanel->SaveAll();
    FEqualizerPanel->UpdatePlot();
}

} // namespace panels

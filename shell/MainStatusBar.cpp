/*
 * Builds a row of sunken fields and small buttons, fits their widths to the application's role and
 * the font, and shows notices from several sources in the last, stretching field. The constructor
 * creates the widgets once; UpdateForRole then sets texts, widths and visibility for a role. Every
 * change to the notices goes through SetNoticeLines, which merges them into FNotices and has
 * ShowNotices redraw the field, and the event filter redraws it when its room changes. A passing
 * message is an ordinary notice of the Message source that a timer takes back later.
 */
#include "shell/MainStatusBar.h"

#include "platform/core/Timer.h"
#include "widgets/Colors.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kShapeDesignLeft = 116;
constexpr int kShapeTop = 6;

// A width of 0 leaves the panel's width to the layout, as the last field needs.
QLabel* MakePanel(QWidget* parent, int width)
{
    auto* panel = new QLabel(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setFixedHeight(TMainStatusBar::Height());
    if (width > 0)
        panel->setFixedWidth(width);
    return panel;
}

// Placed by hand, as the parent panel has no layout. Callers step left by the button's 16 pixels:
// 1, 17, 33 and 49, so the fourth ends at 65, inside the 68 that the client role gives the panel.
QToolButton* MakeLatchingButton(QWidget* parent, int left, const QString& text, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setText(text);
    button->setToolTip(hint);
    button->setGeometry(left, 1, 16, TMainStatusBar::Height() - 2);
    return button;
}

QToolButton* MakePresetButton(QWidget* parent, int left)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setGeometry(left, 1, 16, TMainStatusBar::Height() - 2);
    return button;
}

// Texts and widths per role; a panel width of 0 hides the panel, see SetPanelWidth.
struct RoleLayout {
    const char* text;
    int panel0;
    int shapeLeft; // below 0: unchanged
    int panel1, panel2, panel3;
};

// The client role leaves the switch and takes the final return. A role added to the enum without a
// case of its own would get the client's layout too.
RoleLayout LayoutOf(TApplicationType role)
{
    switch (role) {
    case TApplicationType::isLocal:
        return {" Local", 110, -1, 0, 0, 0};
    case TApplicationType::isLocalAndRemoteServer:
        return {" Local/Server", 120, 98, 0, 0, 200};
    case TApplicationType::isRemoteServer:
        return {" Server", 190, -1, 0, 0, 200};
    case TApplicationType::isRemoteClient:
        break;
    }
    return {" Client", 138, 116, 58, 68, 80};
}

} // namespace

// Measured on an unshown button at each call, so it needs a running QApplication. A font 20 pixels
// high in a one-pixel frame needs 20 + 2 + 2 = 24, which counts only if it exceeds kHeight. The
// main window adds the same excess to its own height.
int TMainStatusBar::Height()
{
    // The buttons stand a pixel inside the bar, and the style's frame
    // around their captions.
    QToolButton probe;
    const int frame = probe.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &probe);
    return std::max(kHeight, probe.fontMetrics().height() + 2 * frame + 2);
}

TMainStatusBar::TMainStatusBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StatusBarPanel"));
    setFixedHeight(Height());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    StatusBarPanel0 = MakePanel(this, kPanel0Width);
    ClientConnectButton = new QToolButton(StatusBarPanel0);
    ClientConnectButton->setAutoRaise(true);
    ClientConnectButton->setGeometry(kShapeDesignLeft - 20, 1, 18, Height() - 2);
    // Stays hidden until UpdateForRole finds both the client role and a default action on it.
    ClientConnectButton->hide();
    ConnectShape = new QFrame(StatusBarPanel0);
    ConnectShape->setGeometry(kShapeDesignLeft, kShapeTop, 16, 7);
    // A child widget does not paint its palette's window colour by itself; without this the colour
    // from SetShapeColor would not show.
    ConnectShape->setAutoFillBackground(true);
    ConnectShape->setToolTip(QStringLiteral("disconnected"));
    SetShapeColor(widgets::clMaroon);

    StatusBarPanel1 = MakePanel(this, kPanel1Width);
    StatusBarPanel2 = MakePanel(this, kPanel2Width);
    AudioConnectButton = MakeLatchingButton(StatusBarPanel2, 1, QStringLiteral("A"), QStringLiteral("Connect Audio"));
    TransmitButton = MakeLatchingButton(StatusBarPanel2, 17, QStringLiteral("M"), QStringLiteral("Microphone mute"));
    ChannelLeftButton = MakeLatchingButton(StatusBarPanel2, 33, QStringLiteral("L"), QStringLiteral("Audio Receiver A"));
    ChannelRightButton = MakeLatchingButton(StatusBarPanel2, 49, QStringLiteral("R"), QStringLiteral("Audio Receiver B"));
    StatusBarPanel3 = MakePanel(this, kPanel3Width);

    StatusBarPanelPresets = new QWidget(this);
    StatusBarPanelPresets->setFixedSize(kPresetsWidth, Height());
    PresetButton1 = MakePresetButton(StatusBarPanelPresets, 1);
    PresetButton2 = MakePresetButton(StatusBarPanelPresets, 17);
    PresetButton3 = MakePresetButton(StatusBarPanelPresets, 33);
    PresetButton4 = MakePresetButton(StatusBarPanelPresets, 49);

    StatusBarPanel4 = MakePanel(this, kPanel4Width);
    StatusBarPanel5 = MakePanel(this, 0);

    for (QWidget* w : {static_cast<QWidget*>(StatusBarPanel0), static_cast<QWidget*>(StatusBarPanel1),
                       static_cast<QWidget*>(StatusBarPanel2), static_cast<QWidget*>(StatusBarPanel3),
                       StatusBarPanelPresets, static_cast<QWidget*>(StatusBarPanel4)})
        layout->addWidget(w);
    // The only item with a stretch factor, so it takes all the width the fixed panels leave.
    layout->addWidget(StatusBarPanel5, 1);
    // Its text is cut to the room it gets: a text must not hold the window
    // at the width it once had.
    StatusBarPanel5->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    StatusBarPanel5->installEventFilter(this);

    FPassingTimer = platform::CreateTimer(kPassingMs);
    // Switches itself off at the first tick, so a passing text expires once. The notice is removed
    // only if it is still the text that was shown as passing; a later message from the same source
    // stays.
    FPassingTimer->OnTimer = [this] {
        FPassingTimer->SetEnabled(false);
        if (!FPassing.isEmpty() && Notice(TNoticeSource::Message) == FPassing)
            SetNotice(TNoticeSource::Message, QString());
        FPassing.clear();
    };
}

TMainStatusBar::~TMainStatusBar() = default;

void TMainStatusBar::SetPanelWidth(QLabel* Panel, int Width)
{
    Panel->setFixedWidth(Width);
    Panel->setVisible(Width > 0);
}

// Reads the width set by setFixedWidth, which the layout may not have applied yet. isVisibleTo
// goes by the panel's own flag, so the answer also holds while the window is not shown.
int TMainStatusBar::PanelWidth(const QLabel* Panel) { return Panel->isVisibleTo(Panel->parentWidget()) ? Panel->maximumWidth() : 0; }

// The design widths and the role text must be set before FitClientPanels, which measures that text
// and then widens the panels. Clearing a label removes only its own text, not the buttons that sit
// on it.
void TMainStatusBar::UpdateForRole(TApplicationType Role)
{
    StatusBarPanel1->clear();
    StatusBarPanel2->clear();
    StatusBarPanel3->clear();
    const RoleLayout l = LayoutOf(Role);
    SetPanelWidth(StatusBarPanel0, l.panel0);
    StatusBarPanel0->setText(QString::fromLatin1(l.text));
    if (l.shapeLeft >= 0)
        ConnectShape->move(l.shapeLeft, kShapeTop);
    SetPanelWidth(StatusBarPanel1, l.panel1);
    SetPanelWidth(StatusBarPanel2, l.panel2);
    SetPanelWidth(StatusBarPanel3, l.panel3);

    const bool client = Role == TApplicationType::isRemoteClient;
    ConnectShape->setVisible(Role != TApplicationType::isLocal);
    for (QToolButton* b : {AudioConnectButton, TransmitButton, ChannelLeftButton, ChannelRightButton})
        b->setVisible(client);
    ClientConnectButton->setVisible(client && ClientConnectButton->defaultAction());
    if (client)
        FitClientPanels();
}

// The design widths were made for a smaller font: the role text, the
// connect button and the lamp go side by side, and the latency field takes
// five digits, each panel growing as far as its contents need.
void TMainStatusBar::FitClientPanels()
{
    const QFontMetrics fm(font());
    const int textRight = StatusBarPanel0->contentsRect().left() + fm.horizontalAdvance(StatusBarPanel0->text());
    int buttonWidth = 0;
    // Measures both captions, so the button has room for either one.
    for (const QString& caption : {QStringLiteral("Connect"), QStringLiteral("Disconnect")})
        buttonWidth = std::max(buttonWidth, fm.horizontalAdvance(caption) + 12);
    // With the role text ending at 50 and a button 70 wide, the design place 116 - 2 - 70 = 44
    // would overlap the text, so the button starts at 56. Its last pixel is 125, the lamp moves to
    // 128 and ends at 143, and the panel needs 143 + 1 + 6 = 150.
    const int buttonLeft = std::max(textRight + 6, kShapeDesignLeft - 2 - buttonWidth);
    ClientConnectButton->setGeometry(buttonLeft, 1, buttonWidth, Height() - 2);
    ConnectShape->move(std::max(kShapeDesignLeft, ClientConnectButton->geometry().right() + 3), kShapeTop);
    SetPanelWidth(StatusBarPanel0, std::max(kPanel0Width, ConnectShape->geometry().right() + 1 + 6));
    const int frame = 2 * StatusBarPanel1->frameWidth();
    SetPanelWidth(StatusBarPanel1, std::max(kPanel1Width, fm.horizontalAdvance(QStringLiteral(" 99999 ms")) + frame + 4));
}

void TMainStatusBar::SetWWV(const QString& Text, const QString& Hint)
{
    StatusBarPanel4->setText(Text);
    StatusBarPanel4->setToolTip(Hint);
    // Computed from the current text alone, so the panel also shrinks back to its design width
    // after a long text.
    const int need = StatusBarPanel4->fontMetrics().horizontalAdvance(Text) + 2 * StatusBarPanel4->frameWidth() + 4;
    SetPanelWidth(StatusBarPanel4, std::max(kPanel4Width, need));
}

void TMainStatusBar::SetShapeColor(uint32_t Bgr)
{
    FShapeColor = Bgr;
    QPalette pal = ConnectShape->palette();
    pal.setColor(QPalette::Window, widgets::FromBGR(Bgr));
    ConnectShape->setPalette(pal);
}

// Each line becomes a notice of its own without shorter forms. An empty text yields one blank
// line, which SetNoticeLines drops, so it clears the source.
void TMainStatusBar::SetNotice(TNoticeSource Source, const QString& Text)
{
    QList<QStringList> lines;
    for (const QString& line : Text.split(u'\n'))
        lines << QStringList{line};
    SetNoticeLines(Source, lines);
}

// Here the list is a single notice: the full text first, then its shorter forms, longest first,
// since ShowNotices takes the first that fits.
void TMainStatusBar::SetNotice(TNoticeSource Source, const QStringList& Forms) { SetNoticeLines(Source, {Forms}); }

// Replaces the whole set of one source and leaves the other sources alone. If a source holds A
// with age 3 and B with age 4, the latest given, then passing B and C drops A, keeps B at 4 and
// adds C with 5.
void TMainStatusBar::SetNoticeLines(TNoticeSource Source, const QList<QStringList>& Lines)
{
    QStringList texts;
    QList<QStringList> shorter;
    // Blank and repeated lines are skipped, and value(0) makes an empty list of forms count as
    // blank. texts and shorter grow together, so one index serves both.
    for (const QStringList& forms : Lines)
        if (const QString t = forms.value(0).trimmed(); !t.isEmpty() && !texts.contains(t)) {
            texts << t;
            shorter << forms.mid(1);
        }
    std::vector<TNotice> kept;
    for (const TNotice& n : FNotices)
        if (n.Source != Source || texts.contains(n.Text))
            kept.push_back(n);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const auto same = [&](const TNotice& n) { return n.Source == Source && n.Text == texts[i]; };
        // A repeated notice keeps its age and so its place in the order; only its shorter forms
        // are renewed.
        if (const auto it = std::find_if(kept.begin(), kept.end(), same); it != kept.end())
            it->Shorter = shorter[i];
        else
            kept.push_back({Source, texts[i], ++FNoticeCount, shorter[i]});
    }
    FNotices = std::move(kept);
    ShowNotices();
}

void TMainStatusBar::ShowPassing(const QStringList& Forms)
{
    SetNotice(TNoticeSource::Message, Forms);
    // Read back rather than taken from Forms, because the stored text is trimmed and the timer
    // compares against the stored one.
    FPassing = Notice(TNoticeSource::Message);
    // Off and on again, so the new text does not live on the countdown of the one before; an empty
    // text leaves the timer off.
    FPassingTimer->SetEnabled(false);
    FPassingTimer->SetEnabled(!FPassing.isEmpty());
}

void TMainStatusBar::ShowPassingLines(const QString& Text)
{
    SetNotice(TNoticeSource::Message, Text);
    // Holds all the lines joined, so the timer removes them together or, if the set has changed
    // since, not at all.
    FPassing = Notice(TNoticeSource::Message);
    FPassingTimer->SetEnabled(false);
    FPassingTimer->SetEnabled(!FPassing.isEmpty());
}

QString TMainStatusBar::Notice(TNoticeSource Source) const
{
    QStringList lines;
    for (const TNotice& n : FNotices)
        if (n.Source == Source)
            lines << n.Text;
    return lines.join(u'\n');
}

// The pointers lead into FNotices and are good only until SetNoticeLines replaces that vector.
std::vector<const TMainStatusBar::TNotice*> TMainStatusBar::Ordered() const
{
    std::vector<const TNotice*> order;
    for (const TNotice& n : FNotices)
        order.push_back(&n);
    // Age is a running number, so the larger one is newer. No two notices share one, which leaves
    // no ties in the order.
    std::sort(order.begin(), order.end(), [](const TNotice* a, const TNotice* b) { return a->Age > b->Age; });
    return order;
}

QStringList TMainStatusBar::Notices() const
{
    QStringList texts;
    for (const TNotice* n : Ordered())
        texts << n->Text;
    return texts;
}

// Every notice keeps its words: where the field cannot hold the newest
// whole, its longest shorter form that fits shows, else the start of the
// shortest (which says what went wrong), and the tooltip has all of it and
// of the others.
void TMainStatusBar::ShowNotices()
{
    const std::vector<const TNotice*> all = Ordered();
    QLabel* field = StatusBarPanel5;
    if (all.empty()) {
        field->clear();
        field->setToolTip(QString());
        return;
    }
    QStringList forms{u' ' + all.front()->Text};
    for (const QString& form : all.front()->Shorter)
        forms << u' ' + form;
    // The others still hold: the field says how many wait in the tooltip,
    // and that mark is never cut.
    const QString more = all.size() > 1 ? QStringLiteral("  (+%1 more)").arg(all.size() - 1) : QString();
    const QFontMetrics metrics = field->fontMetrics();
    // A field never shown has no width yet; it is cut once it has one.
    const int room = std::max(0, field->contentsRect().width() - 2 * field->margin() - metrics.horizontalAdvance(more));
    QString shown = forms.first();
    if (field->isVisible()) {
        // With 200 pixels of field and a mark 60 wide the room is 140: of forms 180 and 130 wide
        // the second shows, and if none fits the last is cut to 140.
        const auto fits = std::find_if(forms.begin(), forms.end(),
                                       [&](const QString& f) { return metrics.horizontalAdvance(f) <= room; });
        shown = fits != forms.end() ? *fits : metrics.elidedText(forms.last(), Qt::ElideRight, room);
    }
    field->setText(shown + more);
    field->setToolTip(Notices().join(u'\n'));
}

bool TMainStatusBar::eventFilter(QObject* Watched, QEvent* Event)
{
    // A new text does not change the field's width, since its size policy ignores the hint, so
    // redrawing here does not set off another resize.
    if (Watched == StatusBarPanel5 && (Event->type() == QEvent::Resize || Event->type() == QEvent::Show) && !FNotices.empty())
        ShowNotices();
    return QWidget::eventFilter(Watched, Event);
}

/*
 * Builds the whole dialog in its constructor: a lowered panel holding the picture and four centred
 * lines, with the OK button below it. A click on the address travels from the label through an
 * event filter to RCLabel4Click, which opens the page. The widgets and the filter have Qt parents,
 * so they are deleted with the dialog.
 */
#include "widgets/About.h"

#include "widgets/WebPages.h"
#include "widgets/AboutPicture.h"
#include "widgets/Colors.h"
#include "widgets/RCLabel.h"
#include "widgets/RCPanel.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A click on the address line opens it.
class TClickFilter : public QObject {
public:
    TClickFilter(TAboutForm* form) : QObject(form), FForm(form) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The type is tested first because the cast to QMouseEvent is valid only for mouse events.
        // Returning true ends the handling here, so the label does not see the release; other
        // events take the normal path.
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            FForm->RCLabel4Click();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TAboutForm* FForm;
};

// The label belongs to parent; the layout only places it. Word wrap lets a long text break within
// the dialog's fixed width.
widgets::TRCLabel* Line(const QString& text, QWidget* parent, QVBoxLayout* layout)
{
    auto* label = new widgets::TRCLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->SetFontColor(widgets::FromBGR(widgets::clSilver));
    layout->addWidget(label);
    return label;
}

} // namespace

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About Mavrotel"));
    setFixedSize(396, 398);

    auto* outer = new QVBoxLayout(this);
    auto* panel = new widgets::TRCPanel(this);
    panel->SetShowCaption(false);
    panel->SetBevelOuter(widgets::TBevelCut::bvLowered);
    panel->SetColor(widgets::FromBGR(0x404040));
    outer->addWidget(panel, 1);
    auto* lines = new QVBoxLayout(panel);
    Picture = new QLabel(panel);
    Picture->setFixedSize(widgets::kAboutPictureWidth, widgets::kAboutPictureHeight);
    Picture->setPixmap(widgets::AboutPicture());
    lines->addWidget(Picture, 0, Qt::AlignHCenter);
    // Takes up the spare height, which keeps the picture at the top and the text lines together at
    // the bottom.
    lines->addStretch(1);
    RCLabel1 = Line(QStringLiteral("Remote and CAT Control for YAESU FT-2000, FT-950 and FT DX 5000"), panel, lines);
    // MAVROTEL_VERSION has to be a quoted string literal, since QStringLiteral works at compile
    // time.
    RCLabel2 = Line(QStringLiteral("Version %1").arg(QStringLiteral(MAVROTEL_VERSION)), panel, lines);
    RCLabel3 = Line(QStringLiteral("Station and remote server for Linux"), panel, lines);
    RCLabel4 = Line(widgets::WebsiteUrl().toString(), panel, lines);
    RCLabel4->setCursor(Qt::PointingHandCursor);
    RCLabel4->installEventFilter(new TClickFilter(this));

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    outer->addWidget(OKButton, 0, Qt::AlignHCenter);
}

void TAboutForm::RCLabel4Click() { widgets::OpenWebPage(widgets::WebsiteUrl()); }

/*
 * Shows the About dialog, a fixed-size window with centred text lines on a panel and an OK button
 * below. The constructor makes each text with Line; the last one shows the website address and
 * gets a TClickFilter, which turns a left click into RCLabel4Click.
 */
#include "shell/About.h"

#include "shell/WebPages.h"
#include "widgets/Colors.h"
#include "widgets/RCLabel.h"
#include "widgets/RCPanel.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A click on the address line opens it.
class TClickFilter : public QObject {
public:
    // The form is also the QObject parent, so it deletes the filter and FForm stays valid for the
    // filter's lifetime.
    TClickFilter(TAboutForm* form) : QObject(form), FForm(form) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The type is tested first because the cast to QMouseEvent is valid only for mouse events.
        // Other buttons and events go on to the label.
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

// Adds the label to the layout and returns it, so the caller can restyle it or keep the pointer.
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
    // This stretch and the one after the name share the spare height equally, which sets the name
    // apart from the lines at the bottom.
    lines->addStretch(1);
    auto* name = Line(QStringLiteral("Mavrotel"), panel, lines);
    QFont big = name->font();
    // Scales from the label's own font, so a 10-point default gives a 20-point name.
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    name->setFont(big);
    lines->addStretch(1);
    RCLabel1 = Line(QStringLiteral("Remote and CAT Control for YAESU FT-2000, FT-950 and FT DX 5000"), panel, lines);
    RCLabel2 = Line(QStringLiteral("Version %1").arg(QStringLiteral(MAVROTEL_VERSION)), panel, lines);
    RCLabel3 = Line(QStringLiteral("Station program for Linux"), panel, lines);
    RCLabel4 = Line(shell::WebsiteUrl().toString(), panel, lines);
    RCLabel4->setCursor(Qt::PointingHandCursor);
    RCLabel4->installEventFilter(new TClickFilter(this));

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    outer->addWidget(OKButton, 0, Qt::AlignHCenter);
}

void TAboutForm::RCLabel4Click() { shell::OpenWebPage(shell::WebsiteUrl()); }

/*
 * Turns the lookup service's two callbacks into label texts and a picture. SetQRZInterface
 * installs both; the first leads to UpdateRecord, which rewrites the texts and asks for the
 * picture, and the second leads to ImageArrived, which replaces the placeholder if the bytes can
 * be decoded. Clicks on the two link labels come in through eventFilter and open the addresses
 * kept in FLink and FURL, not the label texts.
 */
#include "logforms/QRZInfoPanel.h"

#include "logbook/QRZInterface.h"
#include "widgets/BitmapCatalogue.h"
#include "widgets/Colors.h"
#include "widgets/LookupPicture.h"
#include "widgets/RCLabel.h"
#include "widgets/RCPanel.h"
#include "widgets/WebPages.h"

#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcQRZPanel, "mavrotel.qrz.panel")

namespace {

const QColor kGreen(0, 128, 0);

// The labels draw "&" as a mnemonic mark, so answer text gets it doubled.
QString Literal(const QString& text) { return QString(text).replace(u'&', QStringLiteral("&&")); }

widgets::TRCLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, int pixels, bool bold,
                             const QColor& color)
{
    auto* label = new widgets::TRCLabel(text, parent);
    label->setObjectName(name);
    QFont font = widgets::MapFontPixels(QStringLiteral("Arial"), pixels);
    font.setBold(bold);
    label->setFont(font);
    label->SetFontColor(color);
    label->setTextFormat(Qt::PlainText); // a name holding "<b>" stays text
    return label;
}

} // namespace

TQRZInfoPanel::TQRZInfoPanel(QWidget* parent) : QWidget(parent)
{
    resize(560, 210);
    // Comes before CreateWnd, because ClearRecord there already fetches the "QRZ" placeholder from
    // the catalogue.
    widgets::RegisterLookupBitmaps();

    RCPanel1 = new widgets::TRCPanel(this);
    RCPanel1->setObjectName(QStringLiteral("RCPanel1"));
    RCPanel1->SetBevelOuter(widgets::TBevelCut::bvNone);
    RCPanel1->SetBevelInner(widgets::TBevelCut::bvLowered);
    RCPanel1->SetColor(Qt::white);
    RCPanel1->SetParentBackground(false);
    RCPanel1->SetShowCaption(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RCPanel1);

    CallLabel = MakeLabel(RCPanel1, QStringLiteral("CallLabel"), QStringLiteral("Call"), 16, true, kGreen);
    CallLabel->setGeometry(8, 6, 29, 19);
    AddressLabel = MakeLabel(RCPanel1, QStringLiteral("AddressLabel"), QStringLiteral("Address"), 11, false, Qt::black);
    AddressLabel->setGeometry(8, 27, 262, 149);
    AddressLabel->setWordWrap(true);
    AddressLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QRZLinkLabel = MakeLabel(RCPanel1, QStringLiteral("QRZLinkLabel"), QStringLiteral("QRZ Link"), 11, false, kGreen);
    URLLabel = MakeLabel(RCPanel1, QStringLiteral("URLLabel"), QStringLiteral("URL"), 11, false, kGreen);
    for (widgets::TRCLabel* link : {QRZLinkLabel, URLLabel}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
    QRZImage = new QLabel(RCPanel1);
    QRZImage->setObjectName(QStringLiteral("QRZImage"));
    QRZImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    CreateWnd();
}

// Runs last in the constructor, since it touches every label. The picture label gets its size
// before ClearRecord, which scales the placeholder to that size, and the title is set after
// ClearRecord, which would wipe it.
void TQRZInfoPanel::CreateWnd()
{
    QRZImage->setGeometry(276, 8, kImageSize.width(), kImageSize.height());
    URLLabel->setGeometry(276, 180, 20, 14);
    QRZLinkLabel->setGeometry(8, 180, 70, 14);
    ClearRecord();
    CallLabel->setText(QStringLiteral("QRZ Callsign Lookup"));
    CallLabel->adjustSize();
}

void TQRZInfoPanel::SetQRZInterface(TQRZInterface* Value)
{
    if (Value == FQRZInterface)
        return;
    FQRZInterface = Value;
    // With null bound, UpdateRecord returns at once and ImageArrived shows just the placeholder.
    if (!Value)
        return;
    // The panel may go before the service; a late event then does nothing.
    QPointer<TQRZInfoPanel> self(this);
    // The flag is ignored here, because UpdateRecord reads the outcome from the record's Success.
    Value->OnInfoAvailable = [self](bool) {
        if (self)
            self->UpdateRecord();
    };
    Value->OnImage = [self](bool v) {
        if (self)
            self->ImageArrived(v);
    };
}

// Empties the stored addresses along with the texts, so a click on a cleared link finds an empty
// address, which OpenLink turns away.
void TQRZInfoPanel::ClearRecord()
{
    for (widgets::TRCLabel* label : {CallLabel, AddressLabel, QRZLinkLabel, URLLabel})
        label->clear();
    FLink.clear();
    FURL.clear();
    ShowPlaceholder();
}

void TQRZInfoPanel::UpdateRecord()
{
    if (!FQRZInterface)
        return;
    // Clearing first keeps the former station's address, links and picture from standing beside a
    // "Not found" text.
    ClearRecord();
    const TQRZRecord& record = FQRZInterface->QRZRecord();
    if (!record.Success) {
        CallLabel->setText(Literal(QStringLiteral("Not found: %1").arg(record.CallsignRequest())));
        CallLabel->adjustSize();
        return;
    }
    CallLabel->setText(Literal(record.Call));
    CallLabel->adjustSize();
    // The address keeps its fixed 262 by 149 area and wraps inside it, while the one-line labels
    // are resized to their text.
    AddressLabel->setText(Literal(record.AllInfo()));
    // FLink stays as given and the label gets the "&" doubled, so the address reads correctly on
    // screen and still opens unchanged.
    FLink = FQRZInterface->PageAddress(record.Call);
    QRZLinkLabel->setText(Literal(FLink));
    QRZLinkLabel->adjustSize();
    FURL = record.URL;
    URLLabel->setText(Literal(FURL));
    URLLabel->adjustSize();
    // Comes last, so that ClearRecord cannot wipe a picture that arrives during this call.
    FQRZInterface->DownloadImage();
}

void TQRZInfoPanel::ImageArrived(bool Value)
{
    if (!Value || !FQRZInterface)
        return ShowPlaceholder();
    QImage picture;
    if (!picture.loadFromData(FQRZInterface->QRZRecord().ImageStream())) {
        qCInfo(lcQRZPanel) << "the station's picture could not be read";
        return ShowPlaceholder();
    }
    // ShowPicture serves the placeholder too, so the flag is left to its callers.
    ShowPicture(picture);
    FShowsPlaceholder = false;
}

void TQRZInfoPanel::ShowPicture(const QImage& picture)
{
    // Fits the picture into 258 by 169 without distorting it: 516 by 300 becomes 258 by 150, and a
    // smaller picture is enlarged.
    QRZImage->setPixmap(QPixmap::fromImage(
        picture.scaled(QRZImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TQRZInfoPanel::ShowPlaceholder()
{
    ShowPicture(widgets::TBitmapCatalogue::Get(QStringLiteral("QRZ")).toImage());
    FShowsPlaceholder = true;
}

void TQRZInfoPanel::OpenLink(const QString& text)
{
    const QUrl url(text.trimmed());
    // A bare host name has no scheme and is refused. QUrl keeps the scheme in lower case, so one
    // typed in capitals still matches.
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") || url.host().isEmpty()) {
        qCInfo(lcQRZPanel) << "link not opened: not an http or https address";
        return;
    }
    widgets::OpenWebPage(url);
}

bool TQRZInfoPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && (watched == QRZLinkLabel || watched == URLLabel)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* label = static_cast<QWidget*>(watched);
        // Qt sends the release to the label that was pressed, so testing the position lets the
        // user drag off the label to cancel.
        if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint()))
            OpenLink(label == QRZLinkLabel ? FLink : FURL);
    }
    // The base answers false, so the labels still get their own events.
    return QWidget::eventFilter(watched, event);
}

// TQRZInfoPanel: shows the last answer of the callsign lookup service: the
// call, the address block, a link to the call's page at the service, the
// station's own web address and its picture (or the placeholder "QRZ").
// It listens to the service's OnInfoAvailable and OnImage. Main thread.
// Links open through widgets::OpenWebPage, and only http and https ones.
#pragma once

#include <QImage>
#include <QWidget>

class QLabel;
class TQRZInterface;
namespace widgets {
class TRCLabel;
class TRCPanel;
}

class TQRZInfoPanel : public QWidget {
    Q_OBJECT
public:
    explicit TQRZInfoPanel(QWidget* parent = nullptr);

    TQRZInterface* QRZInterface() const { return FQRZInterface; }
    // Binds the service's OnInfoAvailable and OnImage to this panel.
    void SetQRZInterface(TQRZInterface* Value);

    void ClearRecord();
    void UpdateRecord();

    widgets::TRCPanel* RCPanel1 = nullptr;
    widgets::TRCLabel* CallLabel = nullptr;
    widgets::TRCLabel* AddressLabel = nullptr;
    widgets::TRCLabel* QRZLinkLabel = nullptr;
    widgets::TRCLabel* URLLabel = nullptr;
    QLabel* QRZImage = nullptr;

    // True while the placeholder stands in for a station's picture.
    bool ShowsPlaceholder() const { return FShowsPlaceholder; }

    static constexpr QSize kImageSize{258, 169};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateWnd();
    void ShowPicture(const QImage& picture);
    void ShowPlaceholder();
    void ImageArrived(bool Value);
    void OpenLink(const QString& text);

    TQRZInterface* FQRZInterface = nullptr;
    bool FShowsPlaceholder = true;
    // The addresses behind the link labels, as answered.
    QString FLink, FURL;
};

// TQRZInfoForm: the small tool window "QRZ Callsign Lookup" holding one
// TQRZInfoPanel. The logging panel makes it once and shows it, without
// blocking, on each click of its Info button.
#pragma once

#include <QWidget>

class TQRZInfoPanel;
class TQRZInterface;

class TQRZInfoForm : public QWidget {
    Q_OBJECT
public:
    explicit TQRZInfoForm(QWidget* parent = nullptr);

    TQRZInterface* QRZInterface() const { return FQRZInterface; }
    void SetQRZInterface(TQRZInterface* Value);
    void ClearRecord();
    void UpdateRecord();

    TQRZInfoPanel* QRZInfoPanel = nullptr;

private:
    TQRZInterface* FQRZInterface = nullptr;
};

// The combo box with which settings pages choose a serial port or a baud
// rate. Set COMPortProperty first (it builds the list), then COMPort or
// COMBaudrate from the settings; read them back on OK.
//
// Ports: an empty item, then the ports the system lists, as they were when
// COMPortProperty was last set. A name matches a listed one whatever its
// case and keeps the listed spelling. A device the system does not list (a
// pseudo-terminal, a hand-made link) can be typed or stored; it is listed
// once named. A typed name is never completed into a listed one. A stored
// port that is absent now (adapter unplugged) stays listed, grey with a
// warning sign, and reads back unchanged; only choosing the empty item
// clears it. PortExists tells the page whether the chosen port is there.
#pragma once

#include "platform/core/ComPort.h"

#include <QComboBox>
#include <QStringList>

namespace widgets {

enum class TCOMPortProperty { cpBaudrate, cpPort };

class TCOMPortComboBox : public QComboBox {
    Q_OBJECT
public:
    static inline const QString kNotPresent = QStringLiteral("not present");

    explicit TCOMPortComboBox(QWidget* parent = nullptr);

    // The twelve rates offered, "1200" .. "256000".
    static QStringList BaudRateNames();

    TCOMPortProperty COMPortProperty() const { return FCOMPortProperty; }
    void SetCOMPortProperty(TCOMPortProperty Value);

    // The chosen rate (cpBaudrate with an item chosen; a name that is no
    // rate gives br9600), else the stored one. Reading stores nothing.
    platform::TBaudRate COMBaudrate() const;
    // Only with cpBaudrate: chooses the rate's item (none when not offered).
    void SetCOMBaudrate(platform::TBaudRate Value);

    // The chosen or typed port (cpPort), else the stored one.
    QString COMPort() const;
    // Only with cpPort: chooses the port, listing it when it is not.
    void SetCOMPort(const QString& Value);

    // The chosen item's text; empty when none is chosen.
    QString Text() const;
    // Chooses the item with that text when there is one.
    void SetText(const QString& Value);

    // With cpPort: a port is chosen and it is listed by the system or is a
    // character device now.
    bool PortExists() const;

private:
    void RebuildItems();
    // Index of a listed port, matched whatever its case; -1 when none.
    int FindPort(const QString& Name) const;
    // Lists a port the system did not: grey with a hint when it is absent.
    int AddPort(const QString& Name);

    TCOMPortProperty FCOMPortProperty = TCOMPortProperty::cpBaudrate;
    platform::TBaudRate FBaudrate = platform::TBaudRate::br4800;
    QStringList FItems;
    QStringList FListed; // the system's ports at the last rebuild
    QString FPort;
};

} // namespace widgets

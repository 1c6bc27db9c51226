/*
 * Fills a combo box with serial ports or baud rates and translates between item texts and stored
 * values. Setting the property runs RebuildItems, which replaces the list and chooses again from
 * FPort or FBaudrate. After that the setters choose an item and store the value, and the getters
 * read the box and fall back on the stored value.
 */
#include "widgets/COMPortComboBox.h"

#include "platform/serial/SerialPortList.h"

#include <QLineEdit>
#include <QPalette>
#include <QStyle>

namespace widgets {

namespace {

using platform::TBaudRate;

constexpr TBaudRate kRates[] = {TBaudRate::br1200,   TBaudRate::br2400,   TBaudRate::br4800,  TBaudRate::br9600,
                                TBaudRate::br14400,  TBaudRate::br19200,  TBaudRate::br38400, TBaudRate::br56000,
                                TBaudRate::br57600,  TBaudRate::br115200, TBaudRate::br128000,
                                TBaudRate::br256000};

// Items are made and looked up with this same text, so it serves as the key of a rate.
QString NameOf(TBaudRate rate) { return QString::number(platform::BaudRateValue(rate)); }

} // namespace

TCOMPortComboBox::TCOMPortComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    // Pressing Enter on a typed path adds no item; COMPort reads the path from the edit line.
    setInsertPolicy(QComboBox::NoInsert);
}

QStringList TCOMPortComboBox::BaudRateNames()
{
    QStringList names;
    for (TBaudRate rate : kRates)
        names << NameOf(rate);
    return names;
}

void TCOMPortComboBox::SetCOMPortProperty(TCOMPortProperty Value)
{
    FCOMPortProperty = Value;
    RebuildItems();
}

void TCOMPortComboBox::RebuildItems()
{
    const bool ports = FCOMPortProperty == TCOMPortProperty::cpPort;
    FListed = ports ? platform::EnumerateSerialPorts() : QStringList();
    FListed.sort();
    FListed.removeDuplicates();
    // The one empty item is put in front below; a nameless port would add a second.
    FListed.removeAll(QString());
    FItems = ports ? QStringList{QString()} + FListed : BaudRateNames();

    clear();
    // A typed device path only makes sense for ports.
    setEditable(ports);
    if (ports) {
        lineEdit()->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
        // Completing "/dev/pts/1" into a listed "/dev/pts/12" would choose
        // another device than the one typed.
        setCompleter(nullptr);
    }
    addItems(FItems);
    if (count() == 0)
        return;
    if (ports) {
        // No stored port means item 0, the empty one; a stored port that is not listed is appended
        // so that it stays chosen.
        int index = FPort.isEmpty() ? 0 : FindPort(FPort);
        if (index < 0)
            index = AddPort(FPort);
        setCurrentIndex(index);
    } else {
        setCurrentIndex(findText(NameOf(FBaudrate)));
    }
}

int TCOMPortComboBox::FindPort(const QString& Name) const
{
    // Starts at 1 because item 0 is the empty choice.
    for (int i = 1; i < count(); ++i)
        if (itemText(i).compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TCOMPortComboBox::AddPort(const QString& Name)
{
    addItem(Name);
    const int index = count() - 1;
    // An added port never enters FListed, so its presence is judged by asking for the device
    // itself.
    if (!platform::IsCharacterDevice(Name)) {
        setItemData(index, QPalette().color(QPalette::Disabled, QPalette::Text), Qt::ForegroundRole);
        setItemData(index, kNotPresent, Qt::ToolTipRole);
        setItemIcon(index, style()->standardIcon(QStyle::SP_MessageBoxWarning));
    }
    return index;
}

TBaudRate TCOMPortComboBox::COMBaudrate() const
{
    if (FCOMPortProperty != TCOMPortProperty::cpBaudrate || currentIndex() < 0)
        return FBaudrate;
    const QString name = currentText();
    for (TBaudRate rate : kRates)
        if (NameOf(rate).compare(name, Qt::CaseInsensitive) == 0)
            return rate;
    return TBaudRate::br9600;
}

void TCOMPortComboBox::SetCOMBaudrate(TBaudRate Value)
{
    if (FCOMPortProperty != TCOMPortProperty::cpBaudrate)
        return;
    // A rate that is not offered gives index -1, no choice; COMBaudrate then returns the value
    // stored below.
    setCurrentIndex(findText(NameOf(Value)));
    FBaudrate = Value;
}

QString TCOMPortComboBox::COMPort() const
{
    if (FCOMPortProperty != TCOMPortProperty::cpPort)
        return FPort;
    const QString text = currentText().trimmed();
    // A blank line over a chosen item means no port; with no item chosen the stored port still
    // counts.
    if (text.isEmpty())
        return currentIndex() >= 0 ? QString() : FPort;
    const int listed = FindPort(text);
    return listed >= 0 ? itemText(listed) : text;
}

void TCOMPortComboBox::SetCOMPort(const QString& Value)
{
    if (FCOMPortProperty != TCOMPortProperty::cpPort)
        return;
    const QString name = Value.trimmed();
    if (name.isEmpty()) {
        setCurrentIndex(count() > 0 ? 0 : -1);
        FPort.clear();
        return;
    }
    int index = FindPort(name);
    if (index < 0)
        index = AddPort(name);
    setCurrentIndex(index);
    // Stores the item's spelling: "/DEV/TTYS0" becomes "/dev/ttyS0" when that is listed.
    FPort = itemText(index);
}

QString TCOMPortComboBox::Text() const { return currentIndex() >= 0 ? itemText(currentIndex()) : QString(); }

void TCOMPortComboBox::SetText(const QString& Value)
{
    const int index = findText(Value);
    if (index >= 0)
        setCurrentIndex(index);
}

bool TCOMPortComboBox::PortExists() const
{
    if (FCOMPortProperty != TCOMPortProperty::cpPort)
        return false;
    const QString port = COMPort();
    // FListed dates from the last rebuild, while the device test is made now and covers typed
    // names.
    return !port.isEmpty() && (FListed.contains(port) || platform::IsCharacterDevice(port));
}

} // namespace widgets

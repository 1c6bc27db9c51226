// The port and baud-rate chooser: what it offers, what it reads back and
// which settings it leaves alone, against a fake port list, a real
// pseudo-terminal and a plain file.
#include "widgets/COMPortComboBox.h"

#include "platform/serial/SerialPortList.h"
#include "tests/support/Pty.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace widgets;
using platform::TBaudRate;

namespace {

// Replaces the system's port enumeration with the `ports` member. The function reads the member at
// each call, so a test can plug in a device by changing the list.
struct COMPortComboBoxTest : ::testing::Test {
    // Deliberately not in alphabetical order, so that the box's own sorting shows in the tests.
    QStringList ports{"/dev/ttyUSB1", "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0", "/dev/ttyS0"};
    COMPortComboBoxTest()
    {
        platform::SetPortEnumerator([this] { return ports; });
    }
    // Runs before `ports` is destroyed, so the function that holds `this` is gone before the list
    // is.
    ~COMPortComboBoxTest() override { platform::SetPortEnumerator({}); }

    static QStringList Items(const QComboBox& box)
    {
        QStringList items;
        for (int i = 0; i < box.count(); ++i)
            items << box.itemText(i);
        return items;
    }
};

TEST_F(COMPortComboBoxTest, ANewBoxHoldsFortyEightHundredAndNoPort)
{
    TCOMPortComboBox box;
    EXPECT_EQ(box.COMPortProperty(), TCOMPortProperty::cpBaudrate);
    EXPECT_EQ(box.COMBaudrate(), TBaudRate::br4800);
    EXPECT_EQ(box.COMPort(), "");
    // The property already reads cpBaudrate, yet nothing is listed: the items arrive only when
    // SetCOMPortProperty is called.
    EXPECT_EQ(box.count(), 0);
    EXPECT_FALSE(box.isEditable());
}

TEST_F(COMPortComboBoxTest, BaudRatesAreOfferedChosenAndReadBack)
{
    TCOMPortComboBox box;
    // This sets the value the property already has. The setter must therefore rebuild the list
    // without first checking for a change.
    box.SetCOMPortProperty(TCOMPortProperty::cpBaudrate);
    EXPECT_EQ(Items(box), (QStringList{"1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000", "57600",
                                       "115200", "128000", "256000"}));
    EXPECT_EQ(box.Text(), "4800");
    EXPECT_FALSE(box.isEditable());

    const struct {
        TBaudRate set;
        const char* shown;
        TBaudRate read;
    } cases[] = {
        {TBaudRate::br1200, "1200", TBaudRate::br1200},
        {TBaudRate::br115200, "115200", TBaudRate::br115200},
        {TBaudRate::br256000, "256000", TBaudRate::br256000},
        {TBaudRate::br110, "", TBaudRate::br110}, // not offered: nothing chosen, the stored rate reads back
    };
    for (const auto& c : cases) {
        box.SetCOMBaudrate(c.set);
        EXPECT_EQ(box.Text(), c.shown);
        EXPECT_EQ(box.COMBaudrate(), c.read) << c.shown;
    }

    box.SetCOMBaudrate(TBaudRate::br38400);
    // Changes only the selection. The rate stored by SetCOMBaudrate stays 38400, which the last
    // check of this test relies on.
    box.setCurrentIndex(box.findText("9600")); // the user's choice
    EXPECT_EQ(box.COMBaudrate(), TBaudRate::br9600);
    box.addItem("31250");
    box.setCurrentIndex(box.count() - 1);
    // With an unreadable text selected, the answer is the last rate chosen from the list, 9600,
    // and not the stored 38400.
    EXPECT_EQ(box.COMBaudrate(), TBaudRate::br9600) << "a name that is no rate";

    box.SetCOMPort("/dev/ttyUSB1");
    EXPECT_EQ(box.COMPort(), "") << "a port is no baud rate's business";
    // A rebuild selects the stored rate again, so the extra item and the unstored choice are both
    // lost.
    box.SetCOMPortProperty(TCOMPortProperty::cpBaudrate);
    EXPECT_EQ(box.Text(), "38400") << "the stored rate, not the unstored choice";
}

TEST_F(COMPortComboBoxTest, PortsMatchWhateverTheirCaseAndKeepTheirSpelling)
{
    TCOMPortComboBox box;
    box.SetCOMPortProperty(TCOMPortProperty::cpPort);
    // The blank entry comes first and the ports follow in sorted order, although the enumerator
    // names ttyUSB1 first.
    EXPECT_EQ(Items(box), (QStringList{"", "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0", "/dev/ttyS0",
                                       "/dev/ttyUSB1"}));
    EXPECT_TRUE(box.isEditable());
    EXPECT_EQ(box.currentIndex(), 0);

    // The lookup ignores case but selects the listed item, so the listed spelling is what reads
    // back.
    box.SetCOMPort("/DEV/TTYUSB1");
    EXPECT_EQ(box.Text(), "/dev/ttyUSB1");
    EXPECT_EQ(box.COMPort(), "/dev/ttyUSB1");
    EXPECT_TRUE(box.PortExists());

    box.SetCOMBaudrate(TBaudRate::br57600);
    // In port mode the new rate is dropped, and the initial 4800 still reads back.
    EXPECT_EQ(box.COMBaudrate(), TBaudRate::br4800) << "a rate is no port's business";
    EXPECT_EQ(box.COMPort(), "/dev/ttyUSB1");

    box.SetCOMPort("");
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.COMPort(), "");
    EXPECT_FALSE(box.PortExists());
}

TEST_F(COMPortComboBoxTest, AnAbsentStoredPortStaysUntilTheEmptyItemIsChosen)
{
    TCOMPortComboBox box;
    box.SetCOMPortProperty(TCOMPortProperty::cpPort);
    box.SetCOMPort("/dev/ttyUSB7"); // unplugged
    const int index = box.currentIndex();
    // The missing port was added to the list as an item of its own, so that it can stay selected.
    EXPECT_EQ(box.itemText(index), "/dev/ttyUSB7");
    EXPECT_EQ(box.itemData(index, Qt::ToolTipRole).toString(), TCOMPortComboBox::kNotPresent);
    EXPECT_TRUE(box.itemData(index, Qt::ForegroundRole).isValid()) << "grey";
    EXPECT_FALSE(box.itemIcon(index).isNull()) << "marked in the list";
    EXPECT_TRUE(box.itemIcon(1).isNull()) << "a present port is not";
    EXPECT_EQ(box.COMPort(), "/dev/ttyUSB7") << "an OK keeps it";
    EXPECT_FALSE(box.PortExists());

    // The page is built anew: still there, still chosen.
    box.SetCOMPortProperty(TCOMPortProperty::cpPort);
    EXPECT_EQ(box.COMPort(), "/dev/ttyUSB7");
    // One blank entry, three enumerated ports and the absent one. Adding the absent port twice
    // would give six.
    EXPECT_EQ(box.count(), 5);

    box.setCurrentIndex(0);
    EXPECT_EQ(box.COMPort(), "");
}

// Typed key by key as a user does: a listed name that begins with the
// typed one must not take its place.
TEST_F(COMPortComboBoxTest, ATypedPathIsNeverCompletedIntoAListedOne)
{
    // Each stored path is absent from the enumerator and so becomes a list item. Its typed form is
    // one character shorter: "/dev/pts/1" is a prefix of "/dev/pts/12", which is just what a
    // completer would extend.
    for (const QString& stored : {QStringLiteral("/dev/pts/12"), QStringLiteral("/dev/ttyACM10")}) {
        TCOMPortComboBox box;
        box.SetCOMPortProperty(TCOMPortProperty::cpPort);
        box.SetCOMPort(stored);
        box.setCurrentIndex(0);
        const QString typed = stored.chopped(1);
        box.show();
        QApplication::setActiveWindow(&box);
        box.lineEdit()->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(box.lineEdit()->hasFocus()) << "completion follows the focused edit only";
        for (const QChar c : typed) {
            // Qt's key codes for letters are those of the capitals, so the code is raised to upper
            // case while the text keeps the character as typed.
            QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(box.lineEdit(), &press);
        }
        EXPECT_EQ(box.lineEdit()->text(), typed);
        EXPECT_EQ(box.COMPort(), typed);
    }
}

TEST_F(COMPortComboBoxTest, TheListIsTheOneOfTheLastRebuild)
{
    TCOMPortComboBox box;
    box.SetCOMPortProperty(TCOMPortProperty::cpPort);
    ports << "/dev/ttyACM0";
    // A new device alone changes nothing in an existing box; the enumerator is asked again only at
    // the rebuild below.
    EXPECT_EQ(box.findText("/dev/ttyACM0"), -1);
    box.SetCOMPortProperty(TCOMPortProperty::cpPort);
    EXPECT_NE(box.findText("/dev/ttyACM0"), -1);
}

TEST_F(COMPortComboBoxTest, APseudoTerminalIsNamedByTheUserAndAPlainFileIsRefused)
{
    testsupport::Pty pty;
    ASSERT_TRUE(pty.IsOpen()) << pty.Error().toStdString();
    TCOMPortComboBox box;
    box.SetCOMPortProperty(TCOMPortProperty::cpPort);

    box.SetCOMPort(pty.SlavePath());
    EXPECT_EQ(box.Text(), pty.SlavePath());
    // The terminal is not in the fake list either, but its device exists. Being marked absent thus
    // depends on the device itself, not on the enumeration.
    EXPECT_FALSE(box.itemData(box.currentIndex(), Qt::ToolTipRole).isValid()) << "present, not grey";
    EXPECT_TRUE(box.PortExists());

    box.setCurrentIndex(0);
    // Puts text in the edit without selecting an item, so COMPort has to read the edit and not the
    // current index.
    box.lineEdit()->setText(pty.SlavePath());
    EXPECT_EQ(box.COMPort(), pty.SlavePath()) << "typed";
    EXPECT_TRUE(box.PortExists());

    QTemporaryDir dir;
    const QString file = dir.filePath("not-a-port");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    box.lineEdit()->setText(file);
    // The path is returned as typed even though it is no port; only PortExists turns it down.
    EXPECT_EQ(box.COMPort(), file);
    EXPECT_FALSE(box.PortExists());
    EXPECT_FALSE(platform::IsCharacterDevice(file));
    EXPECT_TRUE(platform::IsCharacterDevice(pty.SlavePath()));
}

} // namespace

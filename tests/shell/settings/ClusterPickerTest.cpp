// telnetclusters.dat lines into the picker's cells, the file's encodings,
// and the picker with and without the file.
#include "shell/settings/SettingsDXCluster.h"
#include "platform/ModalDialog.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TempFolders.h"
#include "tests/support/TextFit.h"
#include "tests/support/WidgetProbe.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QItemSelectionModel>
#include <QTableWidget>
#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

using dxclusters::TClusterLine;

namespace {

// Follows a cluster list from its bytes to the settings page: a line is split into four cells, a
// file is decoded, and the picker shows the rows and hands one back. The picker tests write a real
// file into a temporary folder and pass its path to the picker's constructor. Clicks go to the
// grid's viewport as press and release pairs, because a table takes its mouse events there and not
// on the outer widget. One test also installs a modal runner and a list path that outlive it, so
// it clears both at its end.
void Click(QWidget* W, QPoint P = QPoint(5, 5))
{
    probe::SendMouse(*W, QEvent::MouseButtonPress, P, Qt::LeftButton, Qt::LeftButton);
    probe::SendMouse(*W, QEvent::MouseButtonRelease, P, Qt::LeftButton, Qt::NoButton);
}

// A cluster list with these bytes in the test's folder; its path.
QString ClusterList(const testsupport::TempFolders& Folders, const QByteArray& Bytes)
{
    const QString path = Folders.Root() + "/telnetclusters.dat";
    // The file object is local, so its destructor flushes and closes it on return, before a picker
    // opens the path.
    QFile f(path);
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in a
    // function that returns a QString.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    EXPECT_EQ(f.write(Bytes), Bytes.size());
    return path;
}

// The name also becomes the end of the generated test's name, so it must be unique and hold no
// spaces or punctuation.
struct LineCase {
    const char* name;
    QString line;
    TClusterLine cells;
};

// GoogleTest finds this by the argument's type and prints the case's name in a failure, where it
// would otherwise dump the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const LineCase& c) { return os << c.name; }

class ClusterLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ClusterLineTest, Cells)
{
    const TClusterLine got = dxclusters::ParseClusterLine(GetParam().line);
    const TClusterLine& want = GetParam().cells;
    // Compared cell by cell, so that a failure names the cell that went wrong.
    EXPECT_EQ(got.Name, want.Name);
    EXPECT_EQ(got.Host, want.Host);
    EXPECT_EQ(got.Port, want.Port);
    EXPECT_EQ(got.Type, want.Type);
}

// The last piece is the type, even when pieces are missing: "Home;dx.example.net" gives an empty
// host and the type "dx.example.net". An absent or empty port becomes 23. Only the first three
// semicolons split, so "CC Cluster; skimmer" stays whole.
INSTANTIATE_TEST_SUITE_P(
    Lines, ClusterLineTest,
    ::testing::Values(LineCase{"Full", "Home;dx.example.net;7300;DX Spider", {"Home", "dx.example.net", "7300", "DX Spider"}},
                      LineCase{"EmptyPort", "Home;dx.example.net;;AR-Cluster", {"Home", "dx.example.net", "23", "AR-Cluster"}},
                      LineCase{"OneSemicolon", "Home;dx.example.net", {"Home", "", "23", "dx.example.net"}},
                      LineCase{"NoSemicolon", "dx.example.net", {"", "", "23", "dx.example.net"}},
                      LineCase{"SemicolonInType", "Home;host;8000;CC Cluster; skimmer", {"Home", "host", "8000", "CC Cluster; skimmer"}},
                      LineCase{"Empty", "", {"", "", "23", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClusterFile, Utf8OrWindows1252)
{
    // C3 B6 is ö in UTF-8. The escape ends at the "l" because that is no hex digit; a letter from
    // a to f there would be read as part of it.
    EXPECT_EQ(dxclusters::DecodeClusterFile("K\xc3\xb6ln;h;23;x"), QString::fromUtf8("K\xc3\xb6ln;h;23;x"));
    // F6 followed by "l" is not valid UTF-8, so the text is read as Windows-1252. The byte 80
    // tells that from Latin-1: it is the euro sign in the first and a control character in the
    // second.
    EXPECT_EQ(dxclusters::DecodeClusterFile("K\xf6ln;h;23;\x80"), QString::fromUtf8("K\xc3\xb6ln;h;23;\xe2\x82\xac"));
}

TEST(ClusterPicker, RowsFromTheFileAClickChoosesADoubleClickIsOk)
{
    testsupport::TempFolders folders;
    // Line ends are mixed on purpose, CRLF and then LF. The last newline closes the third row and
    // does not start a fourth.
    const QString path =
        ClusterList(folders, "First;first.example;7300;DX Spider\r\n\r\nSecond;second.example;;CC Cluster\n");
    TSettingsDXClusterSelectForm picker(nullptr, path);
    EXPECT_EQ(picker.Label1->text(), "3 entries");
    ASSERT_EQ(picker.DXCGrid->rowCount(), 3); // an empty line stays, no empty row after
    // The parser alone would give port 23 for an empty line; the grid leaves the cell blank,
    // unlike the next row, where a named cluster has no port.
    EXPECT_EQ(picker.DXCGrid->item(1, 2)->text(), "");
    EXPECT_EQ(picker.DXCGrid->item(2, 2)->text(), "23");
    EXPECT_EQ(picker.DXCGrid->currentRow(), 0) << "nothing set yet: the first";
    EXPECT_TRUE(picker.OKButton->isEnabled());
    // Every column is at least as wide as its widest text.
    const QFontMetrics fm(picker.DXCGrid->font());
    EXPECT_GE(picker.DXCGrid->columnWidth(0), fm.horizontalAdvance("DX Cluster") + 5);

    // Shown before any click, so that the grid is laid out and the cell rectangles are real places
    // in the viewport.
    picker.show();
    // The empty line names no cluster: nothing to take.
    Click(picker.DXCGrid->viewport(), picker.DXCGrid->visualItemRect(picker.DXCGrid->item(1, 0)).center());
    EXPECT_FALSE(picker.OKButton->isEnabled());
    EXPECT_FALSE(picker.Selected());
    const QRect cell = picker.DXCGrid->visualItemRect(picker.DXCGrid->item(2, 0));
    Click(picker.DXCGrid->viewport(), cell.center());
    EXPECT_TRUE(picker.OKButton->isEnabled());
    // Qt delivers a double click as press, release, double click, release. This click supplies the
    // first two.
    Click(picker.DXCGrid->viewport(), cell.center());
    probe::SendMouse(*picker.DXCGrid->viewport(), QEvent::MouseButtonDblClick, cell.center(), Qt::LeftButton,
                     Qt::LeftButton);
    probe::SendMouse(*picker.DXCGrid->viewport(), QEvent::MouseButtonRelease, cell.center(), Qt::LeftButton,
                     Qt::NoButton);
    // The dialog was never run modally; accepting it sets the result all the same.
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    // ASSERT, because the next line reads through the result and must not do so when it is empty.
    ASSERT_TRUE(picker.Selected());
    EXPECT_EQ(picker.Selected()->Host, "second.example");

    TSettingsDXClusterFrame page;
    EXPECT_TRUE(page.UserNameNote->isHidden()) << "no cluster, nothing to ask";
    // The cluster is the row "Second", whose port was empty in the file, so the page gets the 23
    // that was filled in.
    page.TakeCluster(*picker.Selected());
    EXPECT_EQ(page.DXClusterPortEdit->text(), "23");
    // The list names no user; the page asks for one until it is typed.
    EXPECT_FALSE(page.UserNameNote->isHidden());
    // setText emits textChanged but not textEdited, so a note tied to textEdited alone would stay
    // visible here.
    page.DXClusterCallEdit->setText("QX1AA");
    EXPECT_TRUE(page.UserNameNote->isHidden());
}

// The list as shipped, one cluster with a long type: "1 entry", and every
// column whole in the picker as it opens.
TEST(ClusterPicker, OneEntryAndEveryColumnWhole)
{
    testsupport::TempFolders folders;
    const QString path =
        ClusterList(folders, "Local test cluster;127.0.0.1;7373;DX Spider (mavrotel-fakecluster --port 7373)\n");
    TSettingsDXClusterSelectForm picker(nullptr, path);
    EXPECT_EQ(picker.Label1->text(), "1 entry");
    picker.show();
    // Lets the pending show and layout events run, so that the widths measured below are the final
    // ones.
    QCoreApplication::processEvents();
    EXPECT_GE(picker.width(), 375);
    const auto found = testsupport::UnreadableTexts(picker);
    EXPECT_TRUE(found.empty()) << testsupport::Describe(found).toStdString();
}

TEST(ClusterPicker, AMissingFileIsNamed)
{
    testsupport::TempFolders folders;
    // The folder "none" is not created, so opening fails. The picker must still come up, with an
    // empty grid and a label that tells where it looked.
    const QString path = folders.Root() + "/none/telnetclusters.dat";
    TSettingsDXClusterSelectForm picker(nullptr, path);
    EXPECT_TRUE(picker.Label1->text().contains(path));
    EXPECT_TRUE(picker.Label1->text().endsWith("not found!"));
    EXPECT_EQ(picker.DXCGrid->rowCount(), 0);
    EXPECT_FALSE(picker.OKButton->isEnabled());
}

// The picker opens on the cluster the page holds (by address and port,
// else by name), else on the first, with OK ready.
TEST(ClusterPicker, OpensOnTheCurrentClusterWithOkReady)
{
    testsupport::TempFolders folders;
    const QString path = ClusterList(folders, "Home;home.example;7300;DX Spider\n"
                                              "Club;club.example;7300;AR-Cluster\n"
                                              "Club late;club.example;8000;AR-Cluster\n");
    // Rows 1 and 2 share one address, so the port decides: 8000 gives row 2, and with no port the
    // first match, row 1, wins. "CLUB.example" shows that letter case does not count, and "my own
    // name" that a match by address needs no matching name. "Club" at moved.example finds no
    // address and falls back to the name, row 1.
    const struct {
        const char* name;
        TClusterLine current;
        int row;
    } cases[] = {
        {"nothing set", {}, 0},
        {"address and port", {"my own name", "CLUB.example", "8000", ""}, 2},
        {"address, no port", {"", "club.example", "", ""}, 1},
        {"name only", {"Club", "moved.example", "23", ""}, 1},
        {"unknown", {"Far", "far.example", "23", ""}, 0},
    };
    for (const auto& c : cases) {
        TSettingsDXClusterSelectForm picker(nullptr, path, c.current);
        EXPECT_EQ(picker.DXCGrid->rowCount(), 3) << c.name;
        EXPECT_EQ(picker.DXCGrid->currentRow(), c.row) << c.name;
        EXPECT_TRUE(picker.OKButton->isEnabled()) << c.name;
        // The current row and the selection are separate things in Qt, so a current row of 2 does
        // not prove that the row is selected.
        EXPECT_EQ(picker.DXCGrid->selectionModel()->selectedRows().size(), 1) << c.name;
    }

    // From the page: "..." and OK at once take the cluster it opened on.
    platform::SetModalRunner([](QDialog& d) {
        // Stands in for the modal loop: it presses OK at once and returns. For another dialog, or
        // with OK disabled, the result stays at its initial 0, which is Rejected.
        auto* picker = dynamic_cast<TSettingsDXClusterSelectForm*>(&d);
        if (picker && picker->OKButton->isEnabled())
            picker->OKButton->click();
        return d.result();
    });
    dxclusters::SetInstalledClusterFile(path); // the common data folder holds none
    TSettingsDXClusterFrame page;
    // The page is still empty, so the picker opens on row 0 and OK takes "Home".
    page.DXClustersButton->click();
    EXPECT_EQ(page.DXClusterNameEdit->text(), "Home");
    EXPECT_EQ(page.DXClusterHostEdit->text(), "home.example");
    EXPECT_EQ(page.DXClusterPortEdit->text(), "7300");
    // Now the page holds row 2. If the picker ignored that and opened on the first row, OK would
    // overwrite these edits with "Home" and 7300.
    page.DXClusterNameEdit->setText("Club late");
    page.DXClusterHostEdit->setText("club.example");
    page.DXClusterPortEdit->setText("8000");
    page.DXClustersButton->click();
    EXPECT_EQ(page.DXClusterNameEdit->text(), "Club late");
    EXPECT_EQ(page.DXClusterPortEdit->text(), "8000");
    platform::SetModalRunner({});
    dxclusters::SetInstalledClusterFile({});
}

TEST(ClusterPage, PortMustBeOneTo65535PasswordIsHidden)
{
    TSettingsDXClusterFrame page;
    EXPECT_EQ(page.DXClusterPasswordEdit->echoMode(), QLineEdit::Password);
    page.DXClusterHostEdit->setText("dx.example.net");
    // The values sit on both sides of each limit, plus the empty text. User name and password stay
    // empty, and 1 and 65535 still pass, so Validate does not insist on them.
    for (auto [port, ok] : std::vector<std::pair<QString, bool>>{{"", false}, {"0", false}, {"1", true},
                                                                {"65535", true}, {"65536", false}}) {
        page.DXClusterPortEdit->setText(port);
        EXPECT_EQ(!page.Validate().has_value(), ok) << port.toStdString();
    }
}

} // namespace

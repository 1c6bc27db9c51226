// The wanted-calls grid between wanted.dat and the lines it writes, and the
// page that leaves a file it could not read whole alone.
#include "dxcluster/DataModuleDXCluster.h"
#include "platform/MessageBox.h"
#include "shell/settings/SettingsWantedSpots.h"
#include "tests/shell/settings/AccessoryFixture.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TempFolders.h"

#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Checks how the wanted-calls grid turns a file into cells and cells into lines, and when the page
// built on it rewrites that file. The grid tests load or set a list, click cells and compare the
// lines that come out. The page tests put a file in place first, then call Fill, edit if they need
// to, and call Apply, after which they compare the bytes on disk. Write and Read use no text mode,
// so line endings stay as given.
QString Write(const QString& Path, const QByteArray& Bytes)
{
    QFile f(Path);
    f.open(QIODevice::WriteOnly);
    f.write(Bytes);
    return Path;
}

QByteArray Read(const QString& Path)
{
    QFile f(Path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// One row of the table: the file's bytes, the clicks made after loading, and the lines and "all"
// cells expected from them.
struct WantedCase {
    const char* name;
    QByteArray file;
    // Clicks after loading: {column, row}.
    std::vector<std::pair<int, int>> clicks;
    QStringList written;
    QString allCells; // the "all" column of rows 1.., "." or "-"
};

std::ostream& operator<<(std::ostream& os, const WantedCase& c) { return os << c.name; }

class WantedGridTest : public ::testing::TestWithParam<WantedCase> {
protected:
    testsupport::TempFolders folders;
};

TEST_P(WantedGridTest, FileToGridToLines)
{
    const WantedCase& c = GetParam();
    TCheckStringGrid grid;
    const auto result = grid.LoadWantedList(Write(folders.Root() + "/wanted.dat", c.file));
    EXPECT_TRUE(result.Whole) << result.Problem.toStdString();
    // The clicks run in order and each can toggle, so a cell listed twice would go back to its
    // earlier state.
    for (auto [col, row] : c.clicks)
        grid.ClickCell(col, row);
    QString all;
    // Row 0 is the header, so data starts at 1. The length of allCells sets how many rows are
    // looked at: "-." checks rows 1 and 2.
    for (int r = 1; r <= int(c.allCells.size()); ++r)
        all += grid.Cell(TCheckStringGrid::kAllColumn, r).isEmpty() ? u'-' : u'.';
    EXPECT_EQ(all, c.allCells);
    EXPECT_EQ(grid.GetWantedList(), c.written);
}

// The eleven bands in column order, each closed by a semicolon. A call, its semicolon and this
// text make twelve semicolons, the full written form.
const QString kEvery = QStringLiteral("160;80;60;40;30;20;17;15;12;10;6;");

// A line with eleven semicolons has no 60 m field. An empty one goes in after 80, so 40 moves from
// the third band field to the fourth. With a repeated call, the first row's 20 wins and the
// second's 160 is not merged in. Eleven single clicks write the same line as the "all" cell, yet
// leave that cell empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, WantedGridTest,
    ::testing::Values(
        WantedCase{"CallOnlyIsEveryBand", "VP8PJ\n", {}, {"VP8PJ;" + kEvery}, "."},
        WantedCase{"ElevenSemicolonsGainAnEmptySixtyMetreField",
                   "K1ABC;160;80;40;;;;;;;;\n",
                   {},
                   {"K1ABC;160;80;;40;;;;;;;;"},
                   "-"},
        WantedCase{"ACallInTwoRowsKeepsTheFirstRowsMarks",
                   "DL1ABC;;;;;;20;;;;;;\nDL1ABC;160;;;;;;;;;;;\n",
                   {},
                   {"DL1ABC;;;;;;20;;;;;;"},
                   "--"},
        WantedCase{"ElevenClickedBandsWriteAsTheAllCellButLeaveItEmpty",
                   "OX3XR;;;;;;;;;;;;\nP29VR;;;;;;;;;;;;\n",
                   {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1},
                    {12, 2}},
                   {"OX3XR;" + kEvery, "P29VR;" + kEvery},
                   "-."},
        WantedCase{"TheAllCellOffEmptiesEveryBand",
                   "FT8WW\n",
                   {{12, 1}},
                   {"FT8WW;;;;;;;;;;;;"},
                   "-"},
        WantedCase{"LinesComeOutSortedWithoutDuplicates",
                   "ZS8Z;;;;;;20;;;;;;\nA25A;;;;;;;;15;;;;\n",
                   {},
                   {"A25A;;;;;;;;15;;;;", "ZS8Z;;;;;;20;;;;;;"},
                   "--"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WantedGrid, SetWantedListSkipsTheOlderFormAndTheAllBandsCheck)
{
    TCheckStringGrid grid;
    grid.SetWantedList({"K1ABC;160;80;40;;;;;;;;", "FT8WW;" + kEvery, "VP8PJ"});
    EXPECT_EQ(grid.Cell(2, 1), "80");
    // All eleven bands are listed, but the "all" cell stays empty; only the bare call in row 3
    // sets it and fills the band columns, up to 6 in column 11.
    EXPECT_EQ(grid.Cell(TCheckStringGrid::kAllColumn, 2), "");
    EXPECT_EQ(grid.Cell(TCheckStringGrid::kAllColumn, 3), ".");
    EXPECT_EQ(grid.Cell(11, 3), "6");
}

TEST(WantedGrid, ClearAndDeleteRow)
{
    TCheckStringGrid grid;
    grid.SetWantedList({"AAA", "BBB", "CCC"});
    // setCurrentCell counts data rows from 0, while Cell counts the header as row 0. Index 1 here
    // is therefore row 2, which holds BBB.
    grid.setCurrentCell(1, 0); // row 2
    grid.RemoveRow();
    EXPECT_EQ(grid.Cell(0, 2), "CCC");
    grid.setCurrentCell(0, 0);
    const int rows = grid.RowCount();
    grid.RemoveRow(); // row 1 is emptied, not deleted
    EXPECT_EQ(grid.RowCount(), rows);
    EXPECT_EQ(grid.Cell(0, 1), "");
    grid.Clear();
    // A cleared grid keeps the header and one empty row, and that row yields no line.
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.GetWantedList(), QStringList());
}

TEST(WantedGrid, OnlyCallCharactersAreKept)
{
    // The spaces and the semicolon go, the slash stays. A semicolon kept in a call would split the
    // line into the wrong fields.
    EXPECT_EQ(TCheckStringGrid::FilterCallText(" dl1abc/p;x "), "DL1ABC/PX");
}

class WantedPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = folders.Root() + "/Mavrotel.ini";
        platform::SetMessageAnswerer([this](const platform::MessageRequest& r) {
            // Keeps the texts, so that a test can tell whether the page said anything.
            messages << r.text;
            return platform::mbOK;
        });
    }
    // The answerer captures this and has to go before the fixture does.
    void TearDown() override { platform::SetMessageAnswerer({}); }

    testsupport::TempFolders folders;
    QString path;
    QStringList messages;
};

TEST_F(WantedPageTest, APartlyUnreadableFileSurvivesOkByteForByte)
{
    settingstest::AccessorySet set(path);
    // The middle line can't be read and the first ends in "\r\n", so a rewrite from the grid would
    // change the bytes in more than one place.
    const QByteArray bytes = "DL1ABC;;;;;;20;;;;;;\r\nthis is no call;;;\nZS8Z\n";
    Write(set.DX.WantedListFile, bytes);
    TSettingsWantedSpotsFrame page;
    page.Fill(set.M);
    EXPECT_TRUE(page.ProblemLabel->isVisibleTo(&page));
    // The unreadable line takes no row, so ZS8Z from the third line stands in row 2.
    EXPECT_EQ(page.WantedStringGrid->Cell(0, 2), "ZS8Z");
    // Nothing was edited, so Apply leaves the partly read file as it is.
    page.Apply(set.M);
    EXPECT_EQ(Read(set.DX.WantedListFile), bytes);
}

TEST_F(WantedPageTest, AnEditedGridIsSavedAndReadByTheEngine)
{
    settingstest::AccessorySet set(path);
    Write(set.DX.WantedListFile, "this is no call;;;\nZS8Z\n");
    TSettingsWantedSpotsFrame page;
    page.Fill(set.M);
    // A bare call loads with every band marked, so one click on the "all" cell clears them and the
    // next click leaves 20 m alone.
    page.WantedStringGrid->ClickCell(TCheckStringGrid::kAllColumn, 1); // ZS8Z off every band
    page.WantedStringGrid->ClickCell(6, 1);                            // then 20 m
    EXPECT_TRUE(page.Edited());
    page.Apply(set.M);
    // An edit makes Apply write even after a partial read, and the file then holds only what the
    // grid shows: the unreadable line is gone.
    EXPECT_EQ(Read(set.DX.WantedListFile), "ZS8Z;;;;;;20;;;;;;\n");
    // The same Apply hands the list to the spots engine; no reload is needed.
    EXPECT_EQ(set.DX.DXSpots.WantedList(), QStringList{"ZS8Z;;;;;;20;;;;;;"});
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(WantedPageTest, AWholeFileIsRewrittenInTheWrittenForm)
{
    settingstest::AccessorySet set(path);
    Write(set.DX.WantedListFile, "ZS8Z\nA25A;;;;;;;;15;;;;\n");
    TSettingsWantedSpotsFrame page;
    page.Fill(set.M);
    EXPECT_FALSE(page.ProblemLabel->isVisibleTo(&page));
    page.Apply(set.M);
    // Without any edit, a file read whole is still rewritten: sorted, and with the bare ZS8Z
    // spelled out band by band.
    EXPECT_EQ(Read(set.DX.WantedListFile), "A25A;;;;;;;;15;;;;\nZS8Z;" + kEvery.toLatin1() + "\n");
}

TEST_F(WantedPageTest, ASaveThatFailsIsSaid)
{
    settingstest::AccessorySet set(path);
    // The folder doesn't exist, so the file can't be created when the page saves.
    set.DX.WantedListFile = folders.Root() + "/no/such/folder/wanted.dat";
    TSettingsWantedSpotsFrame page;
    page.Fill(set.M);
    // Gives the page an entry to save.
    page.WantedStringGrid->SetCell(0, 1, "DL1ABC");
    page.Apply(set.M);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("not saved"));
}

} // namespace

namespace {

TEST(WantedGrid, OnlyTheCallColumnOpensAnEditor)
{
    TCheckStringGrid grid;
    // A file that isn't there still leaves empty rows, which the test needs for row 3 below.
    grid.LoadWantedList(QStringLiteral("/nonexistent/wanted.dat"));
    EXPECT_GT(grid.RowCount(), 2); // room to type without "Add rows"
    grid.show();
    // Called through the base class, where the one-argument edit() is public.
    QAbstractItemView& view = grid;
    // An editor is a QLineEdit inside the viewport. One that was closed may exist until its
    // deferred deletion, so it must be visible as well, which is why the grid is shown first.
    auto editorOpen = [&] {
        auto* e = grid.viewport()->findChild<QLineEdit*>();
        return e && e->isVisible();
    };
    // Rows added for typing have no items yet; such a cell must not open an editor either.
    for (int col : {1, 6, TCheckStringGrid::kAllColumn}) {
        view.edit(grid.model()->index(3, col));
        EXPECT_FALSE(editorOpen()) << col;
    }
    // The counterpart to the loop: the same row does open an editor in the call column, so the
    // refusals above are due to the column.
    view.edit(grid.model()->index(3, 0));
    EXPECT_TRUE(editorOpen());
}

} // namespace

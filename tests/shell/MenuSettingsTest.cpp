// The radio menu editor: reading menu files (ours and a user's), the menu
// files that ship, and the dialog against the CAT engine and a simulated
// radio: what it asks, what it writes, what it takes from the answers.
#include "shell/MenuSettings.h"

#include "core/FTCATInterface.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/SimulatedRadio.h"
#include "tests/support/TempFolders.h"
#include "widgets/Colors.h"
#include "widgets/Shape.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <set>

namespace {

// --- Parsing ----------------------------------------------------------------

TEST(MenuLine, FieldsAreSplitAtTheFirstTwelveSemicolons)
{
    // Twelve semicolons make thirteen fields. The seventh, "-40|20", is kept as text in P2Command
    // and also split at the bar into Min and Max. Whatever follows the twelfth semicolon belongs
    // to Advice, so advice may hold semicolons of its own.
    TMenuEntry e;
    ASSERT_TRUE(ParseMenuLine("TX;092;CNTR LVL;Contour gain;INT;3;-40|20;1;-15;-40 ... +20 dB;-15 dB;Level of the contour;"
                              "Try it; then listen; carefully",
                              e));
    EXPECT_EQ(e.Group, "TX");
    EXPECT_EQ(e.No, "092");
    EXPECT_EQ(e.Name, "CNTR LVL");
    EXPECT_EQ(e.Description, "Contour gain");
    EXPECT_EQ(e.DataType, "INT");
    EXPECT_EQ(e.Length, 3);
    EXPECT_EQ(e.P2Command, "-40|20");
    EXPECT_EQ(e.Min, -40);
    EXPECT_EQ(e.Max, 20);
    EXPECT_EQ(e.Step, 1);
    EXPECT_EQ(e.DefVal, -15);
    EXPECT_EQ(e.Values, "-40 ... +20 dB");
    EXPECT_EQ(e.Default, "-15 dB");
    EXPECT_EQ(e.Func, "Level of the contour");
    EXPECT_EQ(e.Advice, "Try it; then listen; carefully");
}

TEST(MenuLine, EmptyNumbersStayZeroARangeWithoutBarIsOnlyTextAndTheFT2000DGetsItsPowerSteps)
{
    TMenuEntry e;
    // The number is padded to three digits, so 7 becomes "007". The range "all" has no bar: its
    // text is kept while Min and Max stay 0. The same entry object is filled again further down,
    // so a parse must replace the values of the one before.
    ASSERT_TRUE(ParseMenuLine("G;7;N;D;ENUM;;all;;;a|b;;;", e));
    EXPECT_EQ(e.No, "007");
    EXPECT_EQ(e.Length, 0);
    EXPECT_EQ(e.P2Command, "all");
    EXPECT_EQ(e.Min, 0);
    EXPECT_EQ(e.Max, 0);
    EXPECT_EQ(e.Step, 0);
    EXPECT_EQ(e.DefVal, 0);
    EXPECT_EQ(e.Advice, "");

    // The third argument tells the parser that the radio is an FT2000D. With it, menu 144 gets
    // steps up to 200 W in place of the file's list; the same line numbered 143 keeps the list as
    // written, so the exchange hangs on the menu number too.
    const QString power = "TX;144;MAX PWR;Maximum power;ENUM;1;0|3;;3;10 W|20 W|50 W|100 W;100 W;;";
    ASSERT_TRUE(ParseMenuLine(power, e, false));
    EXPECT_EQ(e.Values, "10 W|20 W|50 W|100 W");
    ASSERT_TRUE(ParseMenuLine(power, e, true));
    EXPECT_EQ(e.Values, "20 W|50 W|100 W|200 W");
    ASSERT_TRUE(ParseMenuLine(QString(power).replace("144", "143"), e, true));
    EXPECT_EQ(e.Values, "10 W|20 W|50 W|100 W");
}

TEST(MenuLine, LinesThatCannotBeReadAreRefused)
{
    // Each line breaks one thing and leaves the rest readable, so a line that is wrongly accepted
    // points at the one check that let it through.
    const char* const bad[] = {
        "G;001;N;D;INT;3;0|10;1;5;v;d;f",         // eleven ";"
        "G;0x1;N;D;INT;3;0|10;1;5;v;d;f;",        // menu number
        "G;000;N;D;INT;3;0|10;1;5;v;d;f;",        // no menu 0
        "G;;N;D;INT;3;0|10;1;5;v;d;f;",           // no menu number
        "G;001;N;D;INT;three;0|10;1;5;v;d;f;",    // length
        "G;001;N;D;INT;3;zero|10;1;5;v;d;f;",     // range start
        "G;001;N;D;INT;3;0|;1;5;v;d;f;",          // range end
        "G;001;N;D;INT;3;0|10;one;5;v;d;f;",      // step
        "G;001;N;D;INT;3;0|10;1;5.5;v;d;f;",      // default
    };
    for (const char* line : bad) {
        TMenuEntry e;
        EXPECT_FALSE(ParseMenuLine(line, e)) << line;
    }
}

TEST(MenuFile, HeaderLineEndingsBadLinesOrderGapsRepeatsAndLength)
{
    // The first line is dropped as the header even though it would parse. Of the rest, the
    // repeated 003 and the unreadable x04 make up the two skipped lines, while the blank line is
    // not counted. Entries keep the order of the file, so 050 stays ahead of 003, and the last
    // line needs no line ending.
    QByteArray bytes = "G;001;HEADER LOOKS LIKE AN ENTRY;D;INT;1;0|9;1;0;;;;\r\n"
                       "B;050;FIFTY;D;INT;1;0|9;1;0;;;;\r\n"
                       "A;003;THREE;D;INT;1;0|9;1;0;;;;\n"
                       "A;003;THREE AGAIN;D;ENUM;2;0|9;1;0;;;;\n"
                       "A;x04;BAD;D;INT;1;0|9;1;0;;;;\n"
                       "\n"
                       "A;201;BEYOND TWO HUNDRED;D;INT;1;0|9;1;0;;;;";
    // The numbers 300 to 519 add 220 entries to the three above, which shows that neither the
    // count of entries nor the menu number is cut off at two hundred.
    for (int n = 300; n < 520; ++n)
        bytes += "\nZ;" + QByteArray::number(n) + ";MANY;D;INT;1;0|9;1;0;;;;";
    const TMenuFile file = ParseMenuFile(bytes);
    ASSERT_EQ(file.Entries.size(), 3u + 220u);
    EXPECT_EQ(file.Entries[0].No, "050");
    EXPECT_EQ(file.Entries[1].No, "003");
    EXPECT_EQ(file.Entries[1].Name, "THREE") << "a repeated number keeps its first line";
    EXPECT_EQ(file.Entries[1].DataType, "INT");
    EXPECT_EQ(file.Entries[2].No, "201");
    EXPECT_EQ(file.Entries.back().No, "519");
    EXPECT_EQ(file.Skipped, 2);
}

TEST(MenuFile, UTF8AndLatin1BothRead)
{
    // The degree sign is two bytes in UTF-8 but the single byte B0 in Latin-1, which is not valid
    // UTF-8 by itself. The parser has to notice that and read the bytes as Latin-1 to arrive at
    // the same name.
    const QString name = QString::fromUtf8("PEGEL \u00b0C");
    const TMenuFile utf8 = ParseMenuFile("head\nG;001;" + name.toUtf8() + ";D;INT;1;0|9;1;0;;;;\n");
    const TMenuFile latin1 = ParseMenuFile("head\nG;001;" + name.toLatin1() + ";D;INT;1;0|9;1;0;;;;\n");
    ASSERT_EQ(utf8.Entries.size(), 1u);
    ASSERT_EQ(latin1.Entries.size(), 1u);
    EXPECT_EQ(utf8.Entries[0].Name, name);
    EXPECT_EQ(latin1.Entries[0].Name, name);
}

// --- The files that ship --------------------------------------------------------

QByteArray ReadAll(const QString& path)
{
    // A file that cannot be opened reads as empty, so callers must check for that or for the
    // entries they expect.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ShippedMenuFile : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedMenuFile, EveryLineIsAnEntryTheRadioCanTake)
{
    const QString name = GetParam();
    const QByteArray bytes = ReadAll(testsupport::SourceDir() + "/resources/" + name);
    ASSERT_FALSE(bytes.isEmpty());
    // The copies are compared byte for byte, so a changed resource with an old copy in the build
    // folder fails here.
    EXPECT_EQ(ReadAll(testsupport::BinaryDir() + "/" + name), bytes) << "the build's copy beside the program";

    const TMenuFile file = ParseMenuFile(bytes);
    EXPECT_EQ(file.Skipped, 0);
    // The header and N entries, each closed by a line feed, give N + 1 line feeds. A blank line,
    // or a last line without its ending, breaks this count.
    EXPECT_EQ(int(file.Entries.size()), bytes.count('\n') - 1) << "every line after the header is an entry";
    std::set<QString> numbers;
    for (const TMenuEntry& e : file.Entries) {
        const std::string at = e.No.toStdString();
        // The insertion reports false when the number is already in the set.
        EXPECT_TRUE(numbers.insert(e.No).second) << at;
        EXPECT_FALSE(e.Group.isEmpty()) << at;
        EXPECT_FALSE(e.Name.isEmpty()) << at;
        EXPECT_FALSE(e.Description.isEmpty()) << at;
        EXPECT_GE(e.Length, 1) << at;
        EXPECT_LE(e.Length, 13) << at;
        EXPECT_GE(e.No.toInt(), 1) << at;
        EXPECT_LE(e.No.toInt(), 177) << at << ": the engine reports no menu above 177";
        if (e.DataType == "INT") {
            // A range without a bar would leave Min and Max at 0, so the bar is checked along with
            // the limits.
            EXPECT_TRUE(e.P2Command.contains('|')) << at;
            EXPECT_LT(e.Min, e.Max) << at;
            EXPECT_GE(e.Step, 1) << at;
            EXPECT_GE(e.DefVal, e.Min) << at;
            EXPECT_LE(e.DefVal, e.Max) << at;
            // Every value of the range fits the field: signed ones with a
            // sign and two digits, the others in Length digits.
            const int digits = e.Min < 0 ? e.Length - 1 : e.Length;
            // With the range -40|20 and length 3, one place goes to the sign and two are left,
            // just enough for "40". The larger magnitude of the two limits decides.
            EXPECT_GE(digits, QString::number(std::max(qAbs(e.Min), qAbs(e.Max))).size()) << at;
        } else if (e.DataType == "ENUM") {
            // The default of an ENUM is an index into its choices, counted from 0. Ten choices
            // thus allow defaults 0 to 9, need the range text "0|9", and fit in one digit; an
            // eleventh would need length 2.
            const int choices = int(e.Values.split('|').size());
            EXPECT_GE(e.DefVal, 0) << at;
            EXPECT_LT(e.DefVal, choices) << at;
            EXPECT_LE(QString::number(choices - 1).size(), e.Length) << at;
            EXPECT_EQ(e.P2Command, QStringLiteral("0|%1").arg(choices - 1)) << at;
        } else if (e.DataType == "VALS") {
            // A VALS answer carries one character per position, so the length must equal the
            // number of names in the list.
            EXPECT_EQ(e.Values.split('|').size(), e.Length) << at;
        } else {
            ADD_FAILURE() << at << ": unknown type " << e.DataType.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedMenuFile, ::testing::Values("menu_ft2000.dat", "menu_ftdx5000.dat"));

// Entries the engine itself reads or writes agree with how it does.
TEST(ShippedMenuFiles, EntriesTheEngineAlsoUsesAgreeWithIt)
{
    // One expected entry: the file it is in, its menu number, and the type, field length and range
    // the file must give for it.
    struct Known {
        const char* file;
        int menu;
        const char* type;
        int length;
        int min, max;
    };
    const Known known[] = {
        {"menu_ft2000.dat", 85, "ENUM", 1, 0, 5},    {"menu_ft2000.dat", 125, "ENUM", 2, 0, 7},
        {"menu_ft2000.dat", 126, "INT", 3, -20, 10}, {"menu_ft2000.dat", 127, "INT", 2, 1, 10},
        {"menu_ft2000.dat", 131, "ENUM", 2, 0, 18},  {"menu_ft2000.dat", 141, "INT", 3, -20, 10},
        {"menu_ftdx5000.dat", 104, "ENUM", 1, 0, 5}, {"menu_ftdx5000.dat", 152, "ENUM", 2, 0, 7},
        {"menu_ftdx5000.dat", 153, "INT", 3, -10, 10}, {"menu_ftdx5000.dat", 155, "ENUM", 2, 0, 9},
        {"menu_ftdx5000.dat", 169, "INT", 2, 1, 10},
    };
    for (const Known& k : known) {
        const TMenuFile file = ParseMenuFile(ReadAll(testsupport::SourceDir() + "/resources/" + k.file));
        // Entries are looked up by number, not by place, so the files may be reordered freely. The
        // assertion after this stops the test before the end iterator is used.
        const auto it = std::find_if(file.Entries.begin(), file.Entries.end(),
                                     [&](const TMenuEntry& e) { return e.No.toInt() == k.menu; });
        ASSERT_NE(it, file.Entries.end()) << k.file << " " << k.menu;
        EXPECT_EQ(it->DataType, k.type) << k.menu;
        EXPECT_EQ(it->Length, k.length) << k.menu;
        // The range is compared as text, so limits written another way, such as "00|05" for "0|5",
        // would fail as well.
        EXPECT_EQ(it->P2Command, QStringLiteral("%1|%2").arg(k.min).arg(k.max)) << k.menu;
    }
}

// --- The dialog -----------------------------------------------------------------

// A small menu file: a nine-choice and a ten-choice ENUM, a plain INT, the
// contour gain 92, a signed INT, the "GEnE SNB LVL" entry and a VALS.
const QByteArray kMenuFile =
    "Group;No;Name;Description;Type;Length;Range;Step;Default;Values;Default;Function;Advice\n"
    "ONE;001;NINE;Nine choices;ENUM;1;0|8;;2;c0|c1|c2|c3|c4|c5|c6|c7|c8;c2;Nine things;\n"
    "ONE;036;XVTR;Transverter offset;INT;3;0|440;1;44;0 ... 440 MHz;44;Offset;Mind; the mixer\n"
    "TWO;050;TEN;Ten choices;ENUM;2;0|9;;0;a|b|c|d|e|f|g|h|i|j;a;;\n"
    "TWO;060;GEnE SNB LVL;Snubber level;INT;4;0|100;1;1000;0 ... 100, nAin;nAin;;\n"
    "TWO;070;SIGNED;Signed value;INT;3;-10|10;1;0;-10 ... +10;0;;\n"
    "TWO;092;CNTR LVL;Contour gain;INT;3;-40|20;1;-15;-40 ... +20;-15;;\n"
    "THREE;124;BANDS;Bands;VALS;4;;;;b1|b2|b3|b4;;;\n";

// Joins the engine and the simulated radio in a loop without a port. What the engine sends is
// noted in sent and fed to the radio; the radio's output gathers in pending, and Deliver() hands
// it back to the engine. All of it runs inside the sending call, so an answer has usually arrived
// when a selection or a click returns. A silenced radio lets a test supply the answers by hand.
struct MenuDialog : ::testing::Test {
    testsupport::TempFolders folders;
    testsupport::ManualTimers timers;
    testsupport::SimulatedRadio radio{TTransceiver::FT2000};
    TFTCATInterface engine;
    QStringList sent;
    // Radio output not yet handed to the engine.
    QByteArray pending;
    // True while Deliver() is running, so that a nested call leaves the work to the outer one.
    bool delivering = false;
    QString folder;

    MenuDialog()
    {
        folder = folders.Root() + "/menus";
        QDir().mkpath(folder);
        WriteMenu("menu_ft2000.dat", kMenuFile);
        // The model is set before the send callback is in place, so nothing this call might send
        // would show up in sent.
        engine.SetTransceiver(TTransceiver::FT2000);
        engine.OnCATCommandTX = [this](const QString& text) {
            // The command is noted before the radio sees it, so sent keeps the true order even
            // when an answer leads to further commands.
            sent << text;
            radio.Feed(text.toLatin1());
            Deliver();
        };
        radio.OnOutput = [this](const QByteArray& chunk) { pending += chunk; };
    }
    // Replaces the whole file, so a test can put its own menu in place of the fixture's. It has to
    // do so before Open(), since the form reads the file when it is built.
    void WriteMenu(const QString& name, const QByteArray& bytes)
    {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    void Deliver()
    {
        // Handling an answer can make the engine send again, which comes back here through
        // OnCATCommandTX. The inner call returns at once and the loop below picks up the new
        // output, so answers are handled one after another and not nested.
        if (delivering)
            return;
        delivering = true;
        while (!pending.isEmpty()) {
            // The text is taken out and pending cleared before the engine sees it. Clearing
            // afterwards would throw away output that arrived during the handling.
            const QByteArray text = pending;
            pending.clear();
            engine.HandleCATCommand(QString::fromLatin1(text));
        }
        delivering = false;
    }
    // The form gets just the test's own folder, so no menu file from elsewhere on the machine can
    // be picked up.
    std::unique_ptr<TMenuForm> Open() { return std::make_unique<TMenuForm>(engine, nullptr, QStringList{folder}); }
    // Searches the two levels of the tree, groups and their entries, by the menu number stored
    // under Qt::UserRole. Gives null when no entry has that number.
    static QTreeWidgetItem* ItemOf(TMenuForm& form, int menu)
    {
        for (int r = 0; r < form.TreeView1->topLevelItemCount(); ++r)
            for (int c = 0; c < form.TreeView1->topLevelItem(r)->childCount(); ++c)
                if (form.TreeView1->topLevelItem(r)->child(c)->data(0, Qt::UserRole).toInt() == menu)
                    return form.TreeView1->topLevelItem(r)->child(c);
        return nullptr;
    }
    // Making the item current is what a click in the tree does too, so this also sets off the
    // form's query to the radio.
    static void Select(TMenuForm& form, int menu)
    {
        QTreeWidgetItem* item = ItemOf(form, menu);
        ASSERT_NE(item, nullptr) << menu;
        form.TreeView1->setCurrentItem(item);
    }
    // Gives the colour in the BGR order of the form's colour constants, so the two can be compared
    // directly.
    static uint32_t Bar(TMenuForm& form) { return widgets::ToBGR(form.WaitShape->BrushColor()); }
};

TEST_F(MenuDialog, TheTreeHoldsGroupsAndNumberedItemsAndTheCountLine)
{
    // Two lines are added that must be left out: "zz" is no menu number, and 036 is already taken
    // in group ONE. The seven entries of the fixture's file remain, and the count line reports two
    // skipped.
    WriteMenu("menu_ft2000.dat", kMenuFile + "TWO;zz;BAD;x;INT;1;0|9;1;0;;;;\nTWO;036;AGAIN;x;INT;1;0|9;1;0;;;;\n");
    auto form = Open();
    ASSERT_EQ(form->TreeView1->topLevelItemCount(), 3);
    EXPECT_EQ(form->TreeView1->topLevelItem(0)->text(0), "ONE");
    EXPECT_EQ(form->TreeView1->topLevelItem(0)->child(1)->text(0), "036 - Transverter offset");
    EXPECT_EQ(form->TreeView1->topLevelItem(0)->child(1)->data(0, Qt::UserRole).toInt(), 36);
    EXPECT_EQ(form->MenuEntriesLabel->text(), "7 menu entries, 2 lines skipped");
    EXPECT_EQ(form->DescriptionLabel->text(), TMenuForm::kPrompt);
    EXPECT_EQ(form->SelectedMenuNo(), 0);
    // Opening the dialog asks the radio nothing; the first query comes with a selection.
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(MenuDialog, AUsersCopyWinsAndAMissingFileIsNamed)
{
    const QString user = folders.Root() + "/user";
    QDir().mkpath(user);
    QFile f(user + "/menu_ft2000.dat");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("head\nMINE;001;ONLY;Only one;INT;1;0|9;1;0;;;;\n");
    f.close();
    {
        // Both folders hold a menu_ft2000.dat. The first folder in the list wins, and the files
        // are not merged, hence one entry and not eight.
        TMenuForm form(engine, nullptr, {user, folder});
        EXPECT_EQ(form.MenuEntriesLabel->text(), "1 menu entries");
        EXPECT_EQ(form.FileName(), user + "/menu_ft2000.dat");
    }
    {
        TMenuForm form(engine, nullptr, {folders.Root() + "/nothing-here", folder});
        EXPECT_EQ(form.FileName(), folder + "/menu_ft2000.dat") << "the next folder when the first lacks it";
    }
    const QStringList standard = MenuFileFolders();
    ASSERT_EQ(standard.size(), 2);
    EXPECT_EQ(standard[0], folders.DataHome() + "/Mavrotel");
    EXPECT_EQ(standard[1], QCoreApplication::applicationDirPath());

    // Neither folder has a file for this model, so the form must open empty and name the file it
    // looked for.
    engine.SetTransceiver(TTransceiver::FTDX5000);
    // Cleared beforehand, so that a handler found at the end could only have been set by this
    // form.
    engine.OnMenuSettings = nullptr;
    TMenuForm form(engine, nullptr, {user, folder});
    EXPECT_EQ(form.MenuEntriesLabel->text(), "File menu_ftdx5000.dat not found!");
    EXPECT_EQ(form.TreeView1->topLevelItemCount(), 0);
    EXPECT_FALSE(form.Bound());
    EXPECT_FALSE(bool(engine.OnMenuSettings));
}

TEST_F(MenuDialog, SelectingAnEntryAsksTheRadioAndTheBarTurnsGreenOnItsAnswer)
{
    // With the radio silent, the state between question and answer can be looked at; otherwise the
    // answer would be in before Select() returns.
    radio.SetSilent(true);
    auto form = Open();
    Select(*form, 36);
    EXPECT_EQ(sent, QStringList{"EX036;"});
    EXPECT_EQ(Bar(*form), TMenuForm::kWaitingColor);
    EXPECT_EQ(form->MenuPanel->text(), "036");
    EXPECT_EQ(form->NamePanel->text(), "XVTR");
    EXPECT_EQ(form->AdviceLabel->text(), "Advice: Mind; the mixer");
    EXPECT_EQ(form->ValueEdit->value(), 44) << "the file's default until the radio answers";
    EXPECT_FALSE(form->ValueEdit->isHidden());

    // The answer is the command, the menu number and the value run together: EX, 036, 050. The
    // value is read as the number 50.
    engine.HandleCATCommand("EX036050;");
    EXPECT_EQ(form->ValueEdit->value(), 50);
    EXPECT_EQ(Bar(*form), TMenuForm::kAnsweredColor);
    EXPECT_FALSE(form->ApplyButton->isEnabled()) << "filling is not a change";
}

// One edit in the dialog and what must come of it. The name becomes the end of the test's name, so
// it must be unique and made of letters and digits.
struct ApplyCase {
    const char* name;
    int menu;
    std::function<void(TMenuForm&)> edit;
    const char* write; // empty: nothing is sent
    const char* radioValue;
};

class MenuApply : public MenuDialog, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(MenuApply, WritesTheValueThenAsksForItAgain)
{
    const ApplyCase& c = GetParam();
    auto form = Open();
    Select(*form, c.menu);
    // The radio has answered the selection already, so the edit starts from the radio's value and
    // not from the file's default. An answer still to come would overwrite the edit.
    EXPECT_EQ(Bar(*form), TMenuForm::kAnsweredColor);
    c.edit(*form);
    // Drops the query that the selection sent, so what remains comes from Apply.
    sent.clear();
    form->ApplyButtonClick();
    // Pads the number to three digits as the commands do: 92 becomes "092".
    const QString number = QStringLiteral("%1").arg(c.menu, 3, 10, QLatin1Char('0'));
    if (QString(c.write).isEmpty()) {
        EXPECT_TRUE(sent.isEmpty()) << sent.join(' ').toStdString();
        return;
    }
    // The write must come before the query, or the answer would bring back the old value.
    EXPECT_EQ(sent, (QStringList{c.write, "EX" + number + ";"}));
    EXPECT_EQ(radio.Value("EX" + number.toLatin1()), QByteArray(c.radioValue));
    // Apply goes grey again because the answer fills the controls anew, and an answer does not
    // count as a change by the user.
    EXPECT_FALSE(form->ApplyButton->isEnabled()) << "the read-back answer";
}

void Spin(TMenuForm& f, int v) { f.ValueEdit->setValue(v); }

// The expected text is padded to the entry's length. Signed entries of length 3 carry a sign and
// two digits, so -5 is "-05" and 0 is "+00"; the unsigned 50 is "050". An ENUM sends the index of
// its choice, so button 7 of a two-digit entry gives "07". The snubber entry sends 1000 for the
// checked box and otherwise the level, 25 as "0025".
INSTANTIATE_TEST_SUITE_P(
    Values, MenuApply,
    ::testing::Values(
        ApplyCase{"Contour92Minus5", 92, [](TMenuForm& f) { Spin(f, -5); }, "EX092-05;", "-05"},
        ApplyCase{"Contour92Zero", 92, [](TMenuForm& f) { Spin(f, 0); }, "EX092+00;", "+00"},
        ApplyCase{"Contour92Twelve", 92, [](TMenuForm& f) { Spin(f, 12); }, "EX092+12;", "+12"},
        ApplyCase{"Contour92MinusTwelve", 92, [](TMenuForm& f) { Spin(f, -12); }, "EX092-12;", "-12"},
        ApplyCase{"SignedRangePositive", 70, [](TMenuForm& f) { Spin(f, 7); }, "EX070+07;", "+07"},
        ApplyCase{"SignedRangeNegative", 70, [](TMenuForm& f) { Spin(f, -3); }, "EX070-03;", "-03"},
        ApplyCase{"PlainInt", 36, [](TMenuForm& f) { Spin(f, 50); }, "EX036050;", "050"},
        ApplyCase{"GeneChecked", 60,
                  [](TMenuForm& f) {
                      // Cleared and then set, so the box really changes whatever state the radio's
                      // answer left it in.
                      f.ValueCheckBox->setChecked(false);
                      f.ValueCheckBox->setChecked(true);
                  },
                  "EX0601000;", "1000"},
        ApplyCase{"GeneLevel", 60,
                  [](TMenuForm& f) {
                      // The box must be cleared first: while it is checked, the level is disabled
                      // and the value stands for 1000.
                      f.ValueCheckBox->setChecked(false);
                      Spin(f, 25);
                  },
                  "EX0600025;", "0025"},
        ApplyCase{"EnumChoice", 50, [](TMenuForm& f) { f.ValueGroup->button(7)->setChecked(true); }, "EX05007;",
                  "07"},
        ApplyCase{"EnumUnselected", 50,
                  [](TMenuForm& f) {
                      // An exclusive group does not let its checked button be cleared, so
                      // exclusiveness is switched off to reach the state with no choice. Apply
                      // must then send nothing.
                      f.ValueGroup->setExclusive(false);
                      for (QAbstractButton* b : f.ValueGroup->buttons())
                          b->setChecked(false);
                  },
                  "", ""},
        ApplyCase{"ValsSecondAndFourth", 124,
                  [](TMenuForm& f) {
                      // Odd positions are checked and even ones cleared, which gives 0, 1, 0, 1
                      // from the first item on, sent as "0101".
                      for (int i = 0; i < 4; ++i)
                          f.ValueBox->item(i)->setCheckState(i % 2 ? Qt::Checked : Qt::Unchecked);
                  },
                  "EX1240101;", "0101"}),
    [](const ::testing::TestParamInfo<ApplyCase>& info) { return std::string(info.param.name); });

TEST_F(MenuDialog, OnlyTheUsersChangesEnableApply)
{
    // Silent at first, so the entry is filled from the file's default of 1000 alone.
    radio.SetSilent(true);
    auto form = Open();
    Select(*form, 60); // default 1000: box checked, level disabled
    EXPECT_TRUE(form->ValueCheckBox->isChecked());
    EXPECT_FALSE(form->ValueEdit->isEnabled());
    EXPECT_FALSE(form->ApplyButton->isEnabled());
    radio.SetSilent(false);
    // Selecting 60 again while it is current would raise no change and ask nothing, so another
    // entry is selected in between.
    Select(*form, 36);
    Select(*form, 60);
    // The radio says 0: the box is cleared by the answer, not by the user.
    EXPECT_FALSE(form->ValueCheckBox->isChecked());
    EXPECT_TRUE(form->ValueEdit->isEnabled());
    // Here the test acts as the user. The same box was changed by the answer just before without
    // enabling Apply, so the form has to tell filling from editing.
    form->ValueCheckBox->setChecked(true);
    EXPECT_TRUE(form->ApplyButton->isEnabled()) << "a click on the box alone";
    EXPECT_FALSE(form->ValueEdit->isEnabled());

    Select(*form, 50);
    EXPECT_FALSE(form->ApplyButton->isEnabled());
    form->ValueGroup->button(3)->setChecked(true);
    EXPECT_TRUE(form->ApplyButton->isEnabled());

    Select(*form, 124);
    EXPECT_FALSE(form->ApplyButton->isEnabled());
    // The radio's 13 band flags fill the four positions there are.
    EXPECT_EQ(form->ValueBox->item(0)->checkState(), Qt::Checked);
    // A changed check mark in the list has to enable Apply just as the spin box, the check box and
    // the buttons do.
    form->ValueBox->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(form->ApplyButton->isEnabled());
}

TEST_F(MenuDialog, AnswersForTheShownEntryFillItEvenWhenHiddenOthersOnlyDisableApply)
{
    radio.SetSilent(true);
    auto form = Open();
    Select(*form, 36);
    // An edit that has not been applied, so the answers below have something to disturb.
    form->ValueEdit->setValue(60);
    ASSERT_TRUE(form->ApplyButton->isEnabled());

    // Menu 001 is not the one shown, so its value must not reach the controls and the bar keeps
    // waiting. Apply is disabled all the same, though the edited 60 stays in the field.
    engine.HandleCATCommand("EX001005;");
    EXPECT_EQ(form->ValueEdit->value(), 60) << "another menu's answer";
    EXPECT_FALSE(form->ApplyButton->isEnabled());
    EXPECT_EQ(Bar(*form), TMenuForm::kWaitingColor);

    // A group: the display clears, but 36 is still the entry answers are for.
    form->TreeView1->setCurrentItem(form->TreeView1->topLevelItem(1));
    EXPECT_EQ(form->DescriptionLabel->text(), TMenuForm::kPrompt);
    EXPECT_TRUE(form->ValueEdit->isHidden());
    EXPECT_EQ(form->SelectedMenuNo(), 36);
    // The value goes into the hidden control and the bar turns green, because the form goes by the
    // entry selected last and not by what is visible.
    engine.HandleCATCommand("EX036123;");
    EXPECT_EQ(form->ValueEdit->value(), 123);
    EXPECT_EQ(Bar(*form), TMenuForm::kAnsweredColor);
}

TEST_F(MenuDialog, AnswersThatDoNotFitAreIgnored)
{
    radio.SetSilent(true);
    auto form = Open();
    Select(*form, 36);
    // "x5" is not a number, so the default 44 stays. The bar goes on waiting too: an unreadable
    // answer does not count as one.
    engine.HandleCATCommand("EX036x5;");
    EXPECT_EQ(form->ValueEdit->value(), 44);
    EXPECT_EQ(Bar(*form), TMenuForm::kWaitingColor);

    Select(*form, 1);
    // The file's default 2 picks the third choice, as choices count from 0.
    EXPECT_EQ(form->ValueGroupIndex(), 2);
    EXPECT_EQ(form->ValueGroupColumns(), 1) << "nine choices";
    // Nine choices have the indexes 0 to 8, so 9 is out of range and the earlier choice stays.
    engine.HandleCATCommand("EX0019;"); // no tenth choice
    EXPECT_EQ(form->ValueGroupIndex(), 2);
    engine.HandleCATCommand("EX0014;");
    EXPECT_EQ(form->ValueGroupIndex(), 4);

    Select(*form, 50);
    // The layout changes between nine and ten choices; these two entries test both sides of that
    // limit.
    EXPECT_EQ(form->ValueGroupColumns(), 2) << "ten choices";

    Select(*form, 92);
    // Signed answers carry their sign in front: "-07" must be read as -7, and the plus of "+05"
    // must not make the number unreadable.
    engine.HandleCATCommand("EX092-07;");
    EXPECT_EQ(form->ValueEdit->value(), -7);
    engine.HandleCATCommand("EX092+05;");
    EXPECT_EQ(form->ValueEdit->value(), 5);
}

TEST_F(MenuDialog, TheLastEntryIsShownAgainAndReportedBack)
{
    {
        auto form = Open();
        // 0 stands for no earlier entry: nothing gets selected and the radio is not asked.
        form->SetLastMenuNo(0);
        form->FindLastMenuNo();
        EXPECT_EQ(form->TreeView1->currentItem(), nullptr);
        EXPECT_TRUE(sent.isEmpty());
        Select(*form, 70);
        EXPECT_EQ(form->LastMenuNo(), 70);
    }
    // The first form is gone by now, at the end of its block; its queries are dropped so that the
    // first command seen comes from the second form.
    sent.clear();
    auto form = Open();
    form->SetLastMenuNo(70);
    form->FindLastMenuNo();
    EXPECT_EQ(form->SelectedMenuNo(), 70);
    EXPECT_EQ(sent.value(0), "EX070;");
    // The group has to be opened as well, or the entry would be selected but out of sight.
    EXPECT_TRUE(form->TreeView1->currentItem()->parent()->isExpanded());
    form->TreeView1->setCurrentItem(form->TreeView1->topLevelItem(0));
    EXPECT_EQ(form->LastMenuNo(), 70) << "a group is no entry";
}

TEST_F(MenuDialog, TheAnswerHandlerIsHeldOnlyWhileTheDialogIsOpen)
{
    // Both ways of closing are tried, since both must release the handler and neither may write a
    // value.
    for (int result : {int(QDialog::Accepted), int(QDialog::Rejected)}) {
        auto form = Open();
        EXPECT_TRUE(bool(engine.OnMenuSettings));
        Select(*form, 36);
        // Drops the query sent by the selection, so anything left afterwards would come from
        // closing.
        sent.clear();
        form->done(result);
        EXPECT_FALSE(bool(engine.OnMenuSettings));
        EXPECT_TRUE(sent.isEmpty()) << "OK and Cancel write nothing";
    }
    {
        // This form is destroyed at the end of the block without done() being called. The handler
        // must go then too, or the engine would be left calling into a form that no longer exists.
        auto form = Open();
        EXPECT_TRUE(bool(engine.OnMenuSettings));
    }
    EXPECT_FALSE(bool(engine.OnMenuSettings)) << "freed without closing";
}

TEST_F(MenuDialog, TheFT2000DOffersItsOwnPowerSteps)
{
    // The file lists the steps from 10 W to 100 W. The FT2000D reads this same file, and the form
    // must pass the model on to the parser for the other steps to appear.
    WriteMenu("menu_ft2000.dat", "head\nTX;144;MAX PWR;Maximum power;ENUM;1;0|3;;3;10 W|20 W|50 W|100 W;;;\n");
    engine.SetTransceiver(TTransceiver::FT2000D);
    auto form = Open();
    Select(*form, 144);
    ASSERT_EQ(form->ValueGroup->buttons().size(), 4);
    // Button 3, the last of the four, reads 200 W where the file says 100 W; the index sent to the
    // radio stays within the same 0 to 3.
    EXPECT_EQ(form->ValueGroup->button(3)->text(), "200 W");
}

} // namespace

/*
 * Runs TFormPlace against real widgets and real files: a window's bounds and state go out through
 * Write as one line of ten numbers, and Read puts them onto a second window built from the same
 * design-time start. The fixture supplies a temporary folder, so a test begins with no settings
 * file and either lets Write make one or plants a raw value with Store. The text conversion is
 * also checked on its own. The remaining tests cover what Read does with unusable or off-screen
 * bounds, and how a store that cannot be used is reported.
 */
#include "core/modules/FormPlace.h"
#include "tests/support/FileBytes.h"
#include "platform/core/IniFile.h"
#include "tests/support/TempFolders.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using testsupport::Spit;

namespace {

// Gives the primary screen's rectangle without the parts the desktop reserves, such as a task bar.
// Windows that Read has to move must end up wholly inside it.
QRect Available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

class FormPlaceTest : public ::testing::Test {
protected:
    // Must stay declared before ini, whose initialiser calls dir.path(): members are initialised
    // in declaration order. The folder is deleted together with the fixture object, and gtest
    // makes a new fixture for each test.
    QTemporaryDir dir;
    QString ini = dir.path() + "/Mavrotel.ini";

    // A main window as the program makes one, with its place on the ini.
    std::unique_ptr<QWidget> NewWindow(TFormPlace*& place)
    {
        auto w = std::make_unique<QWidget>();
        // The name has to be set before TFormPlace is constructed, because the constructor takes
        // Section and Identifier from the window. Store and Stored rely on both being MainForm.
        w->setObjectName("MainForm");
        w->setGeometry(200, 150, 320, 240); // the design-time placement
        // The window owns the place as its parent, so callers hold a plain pointer that is valid
        // only as long as the returned window lives.
        place = new TFormPlace(w.get());
        place->IniFileName = ini;
        return w;
    }

    // Plants the value without going through Write, so that text Write would not produce can reach
    // Read.
    void Store(const QByteArray& value) { Spit(ini, "[MainForm]\nMainForm=" + value + "\n"); }
    QString Stored() const { return platform::TMemIniFile(ini).ReadString("MainForm", "MainForm", "<none>"); }
};

TEST_F(FormPlaceTest, ValuesParseFieldByFieldWithDefaultsForMissingOnes)
{
    // The array f holds flags, showCmd, the minimised x and y, the maximised x and y, then left,
    // top, right and bottom. Fields absent at the end of the text become 0, except showCmd, which
    // becomes 1: "2" gives 2, 1 and eight zeros. Fields after the tenth are ignored, and $3 is
    // read as hexadecimal. Exactly one blank separates fields, so a leading or doubled blank makes
    // the whole value fail.
    struct Case {
        const char* text;
        bool ok;
        int32_t f[10];
    } const cases[] = {
        {"0 1 -1 -1 -1 -1 26 26 1086 626 ", true, {0, 1, -1, -1, -1, -1, 26, 26, 1086, 626}},
        {"1 3 -1 -1 -8 -8 100 50 900 650", true, {1, 3, -1, -1, -8, -8, 100, 50, 900, 650}},
        {"0 1", true, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"2", true, {2, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"0 1 -1 -1 -1 -1 26 26 1086 626 77 88", true, {0, 1, -1, -1, -1, -1, 26, 26, 1086, 626}},
        {"0 $3 -1 -1 -1 -1 +26 26 1086 626", true, {0, 3, -1, -1, -1, -1, 26, 26, 1086, 626}},
        {"", false, {}},
        {" 0 1", false, {}},
        {"0  1 -1 -1 -1 -1 26 26 1086 626", false, {}},
        {"0 1 -1 -1 -1 -1 26 26 x 626", false, {}},
        {"0 1 -1 -1 -1 -1 26.5 26 1086 626", false, {}},
        {"0 1 -1 -1 -1 -1 26 26 1086 99999999999", false, {}},
        {"0,1,-1,-1,-1,-1,26,26,1086,626", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TWindowPlacement p;
        ASSERT_EQ(TFormPlace::TextToPlacement(QString::fromLatin1(c.text), p), c.ok);
        // After a failed parse the fields have no expected values, so only the result is checked.
        if (!c.ok)
            continue;
        const int32_t got[10] = {p.flags, p.showCmd, p.ptMinPosition.x(), p.ptMinPosition.y(), p.ptMaxPosition.x(),
                                 p.ptMaxPosition.y(), p.left, p.top, p.right, p.bottom};
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(got[i], c.f[i]) << "field " << i;
    }
    // ptMinPosition is left alone on purpose: the -1 -1 in the expected text are the defaults of a
    // new TWindowPlacement. The text also ends in a blank, which is part of the format.
    TWindowPlacement p;
    p.flags = 2;
    p.showCmd = 3;
    p.ptMaxPosition = QPoint(-8, -8);
    p.left = -100;
    p.top = 50;
    p.right = 900;
    p.bottom = 650;
    EXPECT_EQ(TFormPlace::PlacementToText(p), "2 3 -1 -1 -8 -8 -100 50 900 650 ");
}

TEST_F(FormPlaceTest, NamesComeFromTheWindow)
{
    QWidget named;
    named.setObjectName("ServerMainForm");
    TFormPlace a(&named);
    EXPECT_EQ(a.Section, "ServerMainForm");
    EXPECT_EQ(a.Identifier, "ServerMainForm");
    EXPECT_FALSE(a.UseRegistry);
    EXPECT_TRUE(a.Root.isEmpty());
    EXPECT_TRUE(a.IniFileName.isEmpty());
    // Without an object name the section falls back to the widget's class name.
    QWidget anonymous;
    TFormPlace b(&anonymous);
    EXPECT_EQ(b.Section, "QWidget");
}

TEST_F(FormPlaceTest, WithoutAStoredValueTheWindowGetsTheDefaultBounds)
{
    // No settings file exists here, and Read still succeeds: having nothing stored is not an
    // error.
    TFormPlace* place;
    auto w = NewWindow(place);
    QString error;
    ASSERT_TRUE(place->Read(&error)) << error.toStdString();
    EXPECT_EQ(w->windowState(), Qt::WindowNoState);
    // 26, 26, 1086, 626; on a desktop narrower than that (the offscreen
    // one is 800 wide) it is shrunk to the desktop's width.
    const QRect desktop = QGuiApplication::primaryScreen()->availableVirtualGeometry();
    // Right and bottom are exclusive, so the default 26, 26, 1086, 626 is 1060 wide and 600 high.
    // On a narrower desktop only the left edge and the width change.
    if (desktop.width() >= 1060)
        EXPECT_EQ(w->geometry(), QRect(26, 26, 1060, 600));
    else
        EXPECT_EQ(w->geometry(), QRect(desktop.left(), 26, desktop.width(), 600));
}

TEST_F(FormPlaceTest, ANormalWindowRoundTripsIntoTheSettingsFileWithoutDisturbingIt)
{
    // The foreign section and the second key in [MainForm] are there to show that Write replaces
    // its own key and leaves the others.
    Spit(ini, "[General]\nApplicationType=1\n; mine\n[MainForm]\nOther=keep\n");
    {
        TFormPlace* place;
        auto w = NewWindow(place);
        w->setGeometry(40, 60, 500, 400);
        QString error;
        ASSERT_TRUE(place->Write(&error)) << error.toStdString();
    }
    // 40 + 500 gives the right edge 540 and 60 + 400 the bottom 460. The blank at the end of the
    // written text does not come back from the ini reader.
    EXPECT_EQ(Stored(), "0 1 -1 -1 -1 -1 40 60 540 460");
    platform::TMemIniFile disk(ini);
    EXPECT_EQ(disk.ReadInteger("General", "ApplicationType", 0), 1);
    EXPECT_EQ(disk.ReadString("MainForm", "Other", ""), "keep");

    TFormPlace* place;
    auto w = NewWindow(place);
    ASSERT_TRUE(place->Read());
    EXPECT_EQ(w->geometry(), QRect(40, 60, 500, 400));
    EXPECT_EQ(w->windowState(), Qt::WindowNoState);
}

TEST_F(FormPlaceTest, AMaximisedWindowComesBackMaximisedWithItsNormalBounds)
{
    {
        TFormPlace* place;
        auto w = NewWindow(place);
        // The normal bounds must be set before maximising, since they are what the stored
        // rectangle has to hold.
        w->setGeometry(100, 50, 400, 300);
        w->showMaximized();
        // Lets the window system deliver the state change before Write looks at the window.
        QApplication::processEvents();
        ASSERT_TRUE(place->Write());
    }
    // The 3 stands for maximised, while the rectangle is the normal one: 100 + 400 = 500 and 50 +
    // 300 = 350.
    EXPECT_EQ(Stored(), "0 3 -1 -1 -1 -1 100 50 500 350");

    TFormPlace* place;
    auto w = NewWindow(place);
    ASSERT_TRUE(place->Read());
    // Read sets the state on a window that is still hidden; the show() below then has to honour
    // it.
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    w->show();
    QApplication::processEvents();
    EXPECT_TRUE(w->isMaximized());
    EXPECT_EQ(w->normalGeometry(), QRect(100, 50, 400, 300));
    w->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(w->geometry(), QRect(100, 50, 400, 300));
}

TEST_F(FormPlaceTest, AMinimisedWindowComesBackAsItWasBeforeMinimising)
{
    // showCmd 2 means minimised, and flags 2 records that the window was maximised before that.
    // Read uses the flag to choose between normal and maximised and does not bring a window back
    // minimised.
    struct Case {
        Qt::WindowStates state;
        const char* stored;
        bool maximised;
    } const cases[] = {
        {Qt::WindowMinimized, "0 2 -1 -1 -1 -1 30 40 330 340", false},
        {Qt::WindowMinimized | Qt::WindowMaximized, "2 2 -1 -1 -1 -1 30 40 330 340", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        {
            TFormPlace* place;
            auto w = NewWindow(place);
            w->setGeometry(30, 40, 300, 300);
            w->setWindowState(c.state);
            ASSERT_TRUE(place->Write());
        }
        EXPECT_EQ(Stored(), c.stored);
        TFormPlace* place;
        auto w = NewWindow(place);
        ASSERT_TRUE(place->Read());
        EXPECT_FALSE(w->windowState() & Qt::WindowMinimized);
        EXPECT_EQ(bool(w->windowState() & Qt::WindowMaximized), c.maximised);
        EXPECT_EQ(w->normalGeometry(), QRect(30, 40, 300, 300));
    }
}

TEST_F(FormPlaceTest, MalformedOrEmptyValuesLeaveTheWindowWhereItWas)
{
    // Here ok is the result of Read, not whether the window moved. Text that does not parse is an
    // error, whereas numbers that parse but enclose no area count as success. In both cases bounds
    // and state stay untouched, even where showCmd asks for maximised.
    struct Case {
        const char* value;
        bool ok;
    } const cases[] = {
        {"0 1 -1 -1 -1 -1 26  26 1086 626", false},
        {"a b c", false},
        {"0 3 -1 -1 -1 -1 26 26 x 626", false},
        {"0 1", true},                               // left equals right
        {"0 3 -1 -1 -1 -1 500 0 100 100", true},      // left beyond right
        {"0 1 -1 -1 -1 -1 10 300 400 300", true},     // no height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Store(c.value);
        TFormPlace* place;
        auto w = NewWindow(place);
        QString error;
        EXPECT_EQ(place->Read(&error), c.ok);
        EXPECT_EQ(error.isEmpty(), c.ok);
        EXPECT_EQ(w->geometry(), QRect(200, 150, 320, 240));
        EXPECT_EQ(w->windowState(), Qt::WindowNoState);
    }
}

TEST_F(FormPlaceTest, BoundsNoScreenShowsAreMovedOntoOne)
{
    const QRect area = Available();
    struct Case {
        const char* value;
        bool kept;
    } const cases[] = {
        {"0 1 -1 -1 -1 -1 5000 5000 5400 5300", false},      // far right and below
        {"0 1 -1 -1 -1 -1 -9000 -9000 -8600 -8700", false},  // far left and above
        {"0 1 -1 -1 -1 -1 100 -900 500 -20", false},         // above the screen
        {"0 1 -1 -1 -1 -1 -3000 -3000 90000 90000", false},  // larger than any screen
        {"0 1 -1 -1 -1 -1 -2147483648 0 2147483647 300", false},
        {"0 1 -1 -1 -1 -1 -200 100 200 400", true},          // partly off the left edge: reachable
        {"0 1 -1 -1 -1 -1 10 20 410 320", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Store(c.value);
        TFormPlace* place;
        auto w = NewWindow(place);
        ASSERT_TRUE(place->Read());
        TWindowPlacement p;
        ASSERT_TRUE(TFormPlace::TextToPlacement(c.value, p));
        // This QRect constructor takes an inclusive bottom right corner, hence the - 1 on the
        // exclusive stored edges.
        const QRect stored(QPoint(p.left, p.top), QPoint(p.right - 1, p.bottom - 1));
        if (c.kept) {
            EXPECT_EQ(w->geometry(), stored);
        } else {
            EXPECT_TRUE(area.contains(w->geometry())) << w->geometry().x() << "," << w->geometry().y() << " "
                                                      << w->geometry().width() << "x" << w->geometry().height();
            // The size is kept unless it exceeds the screen. The subtraction needs 64 bits:
            // 2147483647 - (-2147483648) is 4294967295, which overflows an int.
            EXPECT_EQ(w->width(), std::min(int64_t(area.width()), int64_t(p.right) - p.left));
            EXPECT_EQ(w->height(), std::min(int64_t(area.height()), int64_t(p.bottom) - p.top));
        }
    }
}

TEST_F(FormPlaceTest, AMissingStoreOrWindowIsReportedAndNothingWritten)
{
    TFormPlace* place;
    auto w = NewWindow(place);
    QString error;
    // With UseRegistry off the ini file name is the only store, so an empty one stops both
    // directions.
    place->IniFileName.clear();
    EXPECT_FALSE(place->Read(&error));
    EXPECT_EQ(error, "TFormPlace: Unable to retrieve IniFileName");
    EXPECT_FALSE(place->Write(&error));
    EXPECT_EQ(w->geometry(), QRect(200, 150, 320, 240));

    place->UseRegistry = true;
    // Each of these roots holds no folder name once the separators are taken away, and is reported
    // like an empty one.
    for (const char* root : {"", "\\", "//"}) {
        place->Root = root;
        error.clear();
        EXPECT_FALSE(place->Write(&error));
        EXPECT_EQ(error, "TFormPlace: Unable to retrieve Root") << root;
    }
    // Roots with a "." or ".." part are refused too, as they could lead out of the config folder.
    for (const char* root : {"..", "Mavrotel\\..\\..\\etc", "./x"}) {
        place->Root = root;
        error.clear();
        EXPECT_FALSE(place->Write(&error));
        EXPECT_FALSE(error.isEmpty()) << root;
    }

    // A place that outlives its window writes nothing.
    auto* orphan = new TFormPlace(w.get());
    // Must come before w.reset(): as a child the place would be deleted with the window, and the
    // later calls and the delete would use freed memory.
    orphan->setParent(nullptr);
    orphan->IniFileName = ini;
    w.reset();
    error.clear();
    EXPECT_FALSE(orphan->Write(&error));
    EXPECT_EQ(error, "TFormPlace: Unable to retrieve window placement");
    // The orphan had a usable file name, so this shows that the vanished window alone kept the
    // file from being made.
    EXPECT_FALSE(QFile::exists(ini));
    delete orphan;
}

TEST_F(FormPlaceTest, AnUnwritableStoreIsReportedAndKept)
{
    Spit(ini, "[MainForm]\nMainForm=0 1 -1 -1 -1 -1 1 2 301 302 \n");
    TFormPlace* place;
    auto w = NewWindow(place);
    place->IniFileName = dir.path(); // a folder: neither readable nor replaceable as a file
    QString error;
    EXPECT_FALSE(place->Write(&error));
    EXPECT_FALSE(error.isEmpty());
    // The failed write must not have removed or replaced the folder standing at the target path.
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

TEST_F(FormPlaceTest, TheRegistryOptionKeepsItsOwnFileInTheConfigFolder)
{
    // Has to exist before Write, because the registry option puts its file below this ConfigHome.
    testsupport::TempFolders folders;
    TFormPlace* place;
    auto w = NewWindow(place);
    place->UseRegistry = true;
    place->Root = "Mavrotel\\Placement";
    place->IniFileName.clear();
    w->setGeometry(70, 80, 300, 200);
    QString error;
    ASSERT_TRUE(place->Write(&error)) << error.toStdString();
    const QString store = folders.ConfigHome() + "/Mavrotel/Placement/WindowPlacement.ini";
    EXPECT_EQ(place->StoreFileName(), store);
    EXPECT_EQ(platform::TMemIniFile(store).ReadString("MainForm", "MainForm", ""), "0 1 -1 -1 -1 -1 70 80 370 280");

    TFormPlace* again;
    auto w2 = NewWindow(again);
    again->UseRegistry = true;
    // The first window used a backslash in Root. Both spellings must lead to the same file, or
    // this Read would find nothing.
    again->Root = "Mavrotel/Placement";
    ASSERT_TRUE(again->Read());
    EXPECT_EQ(w2->geometry(), QRect(70, 80, 300, 200));
}

} // namespace

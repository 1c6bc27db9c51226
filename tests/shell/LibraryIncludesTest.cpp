// Libraries depend one way: a library's files include only its own files and
// those of the libraries it links, directly or through others, and no library
// links back to itself. The build writes each library's sources and links to
// libraries.txt; a header taken from a library above would still compile
// while the include paths are shared, so only this check notices it.
// The folders show the libraries: one folder holds one library, and the
// top-level folders include one way too, so a reader of the tree sees the
// stairs without reading the build files.
#include "tests/support/BuildPaths.h"
#include "tests/support/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// One library as the checks see it. ParseLibraries fills it from the build's list, and the fixture
// tests write it out in field order. Links and Sources have the same type, so swapping them would
// still compile and quietly turn paths into link names.
struct TLibrary {
    QString Name;
    // Names as the build gives them. One that matches no library in the list, such as Qt6::Core,
    // is allowed: the walk in LayerFaults passes over it.
    QStringList Links;
    QStringList Sources; // absolute paths
};

// "library NAME", "links A;B", "sources /x.cpp;/x.h" per library, in that order.
QList<TLibrary> ParseLibraries(const QString& text)
{
    QList<TLibrary> libraries;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString key = line.section(QLatin1Char(' '), 0, 0);
        // Only the first space separates key from values, so a path with spaces stays whole:
        // "sources /my dir/a.cpp;/b.h" gives "/my dir/a.cpp" and "/b.h". A key with nothing after
        // it gives an empty list.
        const QStringList values = line.section(QLatin1Char(' '), 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // A library line starts a new entry, and the lines after it fill that last entry. The
        // isEmpty tests keep last() from being called on an empty list, so a links or sources line
        // before the first library is dropped, as is a line with an unknown key.
        if (key == u"library")
            libraries.append({values.value(0), {}, {}});
        else if (!libraries.isEmpty() && key == u"links")
            libraries.last().Links = values;
        else if (!libraries.isEmpty() && key == u"sources")
            libraries.last().Sources = values;
    }
    return libraries;
}

// Every fault: a link cycle, or a file including one of a library its own
// does not reach by links. Include paths are taken from the root first, then
// from the including file's folder; files of no library are not judged.
QStringList LayerFaults(const QList<TLibrary>& libraries, const QString& root)
{
    QHash<QString, QStringList> links;
    // Absolute file path to library name. Both sides of a lookup go through absoluteFilePath, so
    // an include spelled "../top/T.h" finds the same entry as the listed source. A file listed by
    // two libraries belongs to the later one, since insert replaces.
    QHash<QString, QString> owner;
    for (const TLibrary& library : libraries) {
        links.insert(library.Name, library.Links);
        for (const QString& source : library.Sources)
            owner.insert(QFileInfo(source).absoluteFilePath(), library.Name);
    }
    // Collects all libraries that can be reached from one by following links. The start is not put
    // into seen, so it turns up in the result only when some chain of links leads back to it: with
    // low linking mid and mid linking low, the result for low is mid and low.
    const auto reached = [&](const QString& from) {
        QSet<QString> seen;
        QStringList todo = links.value(from);
        while (!todo.isEmpty()) {
            const QString next = todo.takeLast();
            // A name without an entry of its own has no links to follow and owns no files, so it
            // is left out. The seen test is what ends the walk when links form a loop.
            if (links.contains(next) && !seen.contains(next)) {
                seen.insert(next);
                todo += links.value(next);
            }
        }
        return seen;
    };

    QStringList faults;
    // Takes the quoted form only, with spaces allowed before and after the "#"; angle brackets
    // never match. The end of the line is left open, so a trailing comment or carriage return does
    // no harm. Lines are judged one by one, so an include inside an #if counts whatever its
    // condition. The "re" delimiter is needed because the pattern itself contains )", which would
    // end a plain raw string.
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    const QDir rootDir(root);
    for (const TLibrary& library : libraries) {
        const QSet<QString> below = reached(library.Name);
        // Each library on the loop is reported, but not one that merely links into it. A loop also
        // widens below for its members, so their includes of each other pass and this line is the
        // only sign of the trouble.
        if (below.contains(library.Name))
            faults << library.Name + QStringLiteral(" links back to itself");
        for (const QString& source : library.Sources) {
            QFile file(source);
            // A listed source that cannot be opened is passed over without a fault.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString folder = QFileInfo(source).absolutePath();
            for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
                const QRegularExpressionMatch m = include.match(line);
                if (!m.hasMatch())
                    continue;
                // An empty result means that no library owns the path, which is what sends the
                // lookup on to the including file's folder. A file found from the root wins over
                // one of the same name beside the includer.
                QString target = owner.value(QFileInfo(rootDir.filePath(m.captured(1))).absoluteFilePath());
                if (target.isEmpty())
                    target = owner.value(QFileInfo(QDir(folder).filePath(m.captured(1))).absoluteFilePath());
                if (target.isEmpty() || target == library.Name || below.contains(target))
                    continue;
                // The four values go in with one call, so both uses of %2 are filled and a percent
                // sign inside a path is not taken for another placeholder.
                faults << QStringLiteral("%1 (%2) includes %3 (%4), which %2 does not link")
                              .arg(rootDir.relativeFilePath(source), library.Name, m.captured(1), target);
            }
        }
    }
    return faults;
}

// Every folder holding files of two libraries, and every library spread over
// two folders.
QStringList FolderFaults(const QList<TLibrary>& libraries, const QString& root)
{
    const QDir rootDir(root);
    // A QMap keeps the folders in name order. The sets inside have no fixed order, which is why
    // they are copied to lists and sorted before they go into a message; the tests compare the
    // texts exactly.
    QMap<QString, QSet<QString>> librariesOfFolder;
    QStringList faults;
    for (const TLibrary& library : libraries) {
        QSet<QString> folders;
        // The exact folder counts, not its parent: a library with files in a/ and a/up/ lies in
        // two folders, while two libraries in a/ and a/up/ share none.
        for (const QString& source : library.Sources)
            folders.insert(rootDir.relativeFilePath(QFileInfo(source).absolutePath()));
        if (folders.size() > 1) {
            QStringList sorted(folders.begin(), folders.end());
            sorted.sort();
            faults << QStringLiteral("%1 lies in %2 folders: %3").arg(library.Name).arg(sorted.size()).arg(sorted.join(u", "));
        }
        for (const QString& folder : folders)
            librariesOfFolder[folder].insert(library.Name);
    }
    // This needs the finished map, since a folder's second library may come from any later entry
    // of the list. These faults therefore follow all of those about spread libraries.
    for (auto it = librariesOfFolder.cbegin(); it != librariesOfFolder.cend(); ++it) {
        if (it.value().size() < 2)
            continue;
        QStringList sorted(it.value().begin(), it.value().end());
        sorted.sort();
        faults << QStringLiteral("%1/ holds %2").arg(it.key(), sorted.join(u" and "));
    }
    return faults;
}

// Every pair of top-level folders that include each other, directly or round
// a longer loop: then neither is above the other.
QStringList TopFolderFaults(const QList<TLibrary>& libraries, const QString& root)
{
    const QDir rootDir(root);
    // The first part of the path below the root: a/up/U.cpp gives "a". A file lying directly in
    // the root has no folder to give and counts under its own name.
    const auto topOf = [&](const QString& path) {
        return rootDir.relativeFilePath(QFileInfo(path).absoluteFilePath()).section(u'/', 0, 0);
    };
    // Includes are followed only to files of the libraries passed in. Which library owns them does
    // not matter here, nor do the links: this check looks at folders alone.
    QSet<QString> known;
    for (const TLibrary& library : libraries)
        for (const QString& source : library.Sources)
            known.insert(QFileInfo(source).absoluteFilePath());

    QMap<QString, QSet<QString>> includes; // top-level folder -> those it includes from
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    for (const TLibrary& library : libraries) {
        for (const QString& source : library.Sources) {
            QFile file(source);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString from = topOf(source);
            for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
                const QRegularExpressionMatch m = include.match(line);
                if (!m.hasMatch())
                    continue;
                QString target = QFileInfo(rootDir.filePath(m.captured(1))).absoluteFilePath();
                if (!known.contains(target))
                    target = QFileInfo(QDir(QFileInfo(source).absolutePath()).filePath(m.captured(1))).absoluteFilePath();
                if (!known.contains(target))
                    continue;
                // An include that stays inside one top-level folder is left out, so no folder ever
                // points at itself and a/up/U.cpp may include a/L.h.
                if (const QString to = topOf(target); to != from)
                    includes[from].insert(to);
            }
        }
    }
    // Whether the includes lead from one folder to another over any number of steps. The target is
    // tested before the seen check, and seen ends the search when it meets a loop that does not
    // contain the target.
    const auto reaches = [&](const QString& from, const QString& to) {
        QSet<QString> seen;
        QStringList todo(includes.value(from).begin(), includes.value(from).end());
        while (!todo.isEmpty()) {
            const QString next = todo.takeLast();
            if (next == to)
                return true;
            if (!seen.contains(next)) {
                seen.insert(next);
                todo += QStringList(includes.value(next).begin(), includes.value(next).end());
            }
        }
        return false;
    };
    QStringList faults;
    // Each recorded step is tested for a way back, so a loop gives one fault per step. If a
    // includes b, b includes c and c includes a, there are three, and the first reads "a/ includes
    // b/, which includes a/ again" although the way back runs through c.
    for (auto it = includes.cbegin(); it != includes.cend(); ++it) {
        QStringList targets(it.value().begin(), it.value().end());
        targets.sort();
        for (const QString& to : targets)
            if (reaches(to, it.key()))
                faults << QStringLiteral("%1/ includes %2/, which includes %1/ again").arg(it.key(), to);
    }
    return faults;
}

// The libraries the tree ships; the test programs' own libraries are not
// part of the stairs.
QList<TLibrary> ShippedLibraries(const QList<TLibrary>& all, const QString& root)
{
    QList<TLibrary> shipped;
    // The closing slash makes the prefix stand for the folder itself; without it a sibling such as
    // tests_extra/ would match too.
    const QString tests = QDir(root).absoluteFilePath(QStringLiteral("tests")) + u'/';
    const QString benchmarks = QDir(root).absoluteFilePath(QStringLiteral("benchmarks")) + u'/';
    const QString rootPath = QDir(root).absolutePath() + u'/';
    for (const TLibrary& library : all) {
        // One source outside the root, or under tests/ or benchmarks/, takes the whole library
        // out. The isEmpty test is needed because all_of is true for an empty list, which would
        // let in a library without sources.
        const bool ours = !library.Sources.isEmpty()
            && std::all_of(library.Sources.cbegin(), library.Sources.cend(), [&](const QString& s) {
                   return s.startsWith(rootPath) && !s.startsWith(tests) && !s.startsWith(benchmarks);
               });
        if (ours)
            shipped << library;
    }
    return shipped;
}

// Runs the three checks on the real tree. All of them return an empty list when given no
// libraries, so the assertions on the way make sure that there is something to judge.
TEST(LibraryIncludes, NoLibraryIncludesFromALibraryItDoesNotReach)
{
    QFile file(testsupport::BinaryDir() + "/libraries.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the build writes it when it configures";
    const QList<TLibrary> libraries = ParseLibraries(QString::fromUtf8(file.readAll()));
    QStringList names;
    for (const TLibrary& library : libraries)
        names << library.Name;
    // The check proves nothing when the list is not the build's.
    for (const char* name : {"core", "widgets", "panels", "countrydata", "logbook", "dxcluster", "remote", "shell"})
        ASSERT_TRUE(names.contains(QLatin1String(name))) << name << " missing from " << names.join(u' ').toStdString();

    // This check gets the test programs' libraries as well, so a shipped library that includes
    // from one of them without linking it is caught here. The two folder checks below see the
    // shipped ones only.
    const QStringList faults = LayerFaults(libraries, testsupport::SourceDir());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();

    const QList<TLibrary> shipped = ShippedLibraries(libraries, testsupport::SourceDir());
    // Eight is a lower bound, equal to the number of names required above, so new libraries need
    // no change here. Without it, a filter that let nothing through would make both folder checks
    // pass.
    ASSERT_GE(shipped.size(), 8) << "the tree's own libraries were not told from the tests'";
    const QStringList folders = FolderFaults(shipped, testsupport::SourceDir());
    EXPECT_TRUE(folders.isEmpty()) << folders.join(u'\n').toStdString();
    const QStringList tops = TopFolderFaults(shipped, testsupport::SourceDir());
    EXPECT_TRUE(tops.isEmpty()) << tops.join(u'\n').toStdString();
}

// Runs LayerFaults on small trees made for each case, so that an empty result for the real tree
// means something. One file gets the case's text and the others stay empty.
TEST(LibraryIncludes, TheCheckFindsIncludesFromAboveAndLinkCycles)
{
    // Three libraries in their own folders: top links mid, mid links low,
    // side links low.
    const struct {
        const char* what;
        // Has to be spelled as in the files list below. A name that is not there is never written,
        // and a case that expects no faults would then pass without testing its include.
        const char* file;     // written into the fixture's folder
        const char* contents;
        const char* lowLinks; // "" or "mid" for a cycle
        // Compared as a whole list, so the order counts: libraries as listed in the fixture, a
        // library's cycle before its includes, then file by file and line by line.
        QStringList faults;
    } cases[] = {
        {"own file", "mid/M.cpp", "#include \"mid/M.h\"\n", "", {}},
        {"a library linked directly", "mid/M.cpp", "#include \"low/L.h\"\n", "", {}},
        {"a library reached through another", "top/T.cpp", "  #  include \"low/L.h\" // why\n", "", {}},
        {"beside the including file", "low/L.cpp", "#include \"L.h\"\n", "", {}},
        {"system headers and files of no library", "low/L.cpp", "#include <mid/M.h>\n#include \"moc_L.cpp\"\n", "", {}},
        {"a library above", "low/L.cpp", "#include \"low/L.h\"\n#include \"top/T.h\"\n", "",
         {"low/L.cpp (low) includes top/T.h (top), which low does not link"}},
        {"a sibling that is not linked", "side/S.h", "#include \"mid/M.h\"\n", "",
         {"side/S.h (side) includes mid/M.h (mid), which side does not link"}},
        {"from the including file's folder, a library above", "low/L.h", "#include \"../top/T.h\"\n", "",
         {"low/L.h (low) includes ../top/T.h (top), which low does not link"}},
        {"a link cycle, though it lets the include pass", "low/L.cpp", "#include \"mid/M.h\"\n", "mid",
         {"mid links back to itself", "low links back to itself"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QStringList files = {"low/L.h", "low/L.cpp", "mid/M.h", "mid/M.cpp", "top/T.h", "top/T.cpp", "side/S.h"};
        for (const QString& name : files) {
            ASSERT_TRUE(QDir(root.path()).mkpath(QFileInfo(name).path()));
            // The file closes at the end of each round, which puts its text on disk before
            // LayerFaults opens it again.
            QFile f(root.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            if (name == QLatin1String(c.file))
                f.write(c.contents);
        }
        const auto sources = [&](const char* folder) {
            QStringList list;
            for (const QString& name : files)
                if (name.startsWith(QLatin1String(folder) + u'/'))
                    list << root.filePath(name);
            return list;
        };
        // With "mid" as low's link, mid and low reach each other. The walks from top and side
        // enter that loop too but never come back to their start, so two faults are expected, mid
        // first as in this list.
        const QList<TLibrary> libraries = {
            {"top", {"mid", "Qt6::Core"}, sources("top")},
            {"mid", {"low"}, sources("mid")},
            {"low", QString::fromLatin1(c.lowLinks).split(u';', Qt::SkipEmptyParts), sources("low")},
            {"side", {"low"}, sources("side")},
        };
        EXPECT_EQ(LayerFaults(libraries, root.path()), c.faults);
    }
}

// The links here run one way, a_up to b to a_low, yet a_up and a_low both live under a/. That is
// how the layer check can pass while the top-level folders include each other.
TEST(LibraryIncludes, TheCheckFindsSharedFoldersAndTopFoldersThatIncludeEachOther)
{
    // Folder a/ holds a_low; a/up/ holds a_up, above b/'s library; b links
    // a_low. Each case moves one file or adds one include.
    const struct {
        const char* what;
        QStringList files;   // path -> library by its first letters below
        const char* includer; // file given the include, or ""
        const char* include;
        QStringList folderFaults;
        QStringList topFaults;
    } cases[] = {
        {"a sub-folder per library, includes one way", {}, "", "", {}, {}},
        {"the upper library's file beside the lower's", {"a/Up2.cpp"}, "", "", {"a_up lies in 2 folders: a, a/up", "a/ holds a_low and a_up"}, {}},
        {"top folders including each other through a sub-folder", {}, "a/up/U.cpp", "b/B.h",
         {}, {"a/ includes b/, which includes a/ again", "b/ includes a/, which includes b/ again"}},
        {"an include within one top folder", {}, "a/up/U.cpp", "a/L.h", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        QStringList files = {"a/L.h", "a/L.cpp", "a/up/U.h", "b/B.h", "b/B.cpp"};
        files += c.files;
        QHash<QString, QStringList> sources;
        for (const QString& name : files) {
            ASSERT_TRUE(QDir(root.path()).mkpath(QFileInfo(name).path()));
            QFile f(root.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // Present in each case, so b/ always includes from a/. A single include from a/ to b/
            // is then enough to close the loop.
            if (name == u"b/B.cpp")
                f.write("#include \"a/L.h\"\n");
            // The folder decides, except that "Up" in a name gives a file to a_up wherever it
            // lies. That is how a/Up2.cpp lands beside a_low's files while belonging to the upper
            // library.
            const QString library = name.startsWith(u"b/") ? QStringLiteral("b")
                : (name.startsWith(u"a/up/") || name.contains(u"Up")) ? QStringLiteral("a_up")
                                                                       : QStringLiteral("a_low");
            sources[library] << root.filePath(name);
        }
        // The including file is always filed under a_up, so a case has to name a file meant for
        // that library. Opening it for writing replaces whatever the loop above put there.
        if (*c.includer) {
            const QString path = root.filePath(QString::fromLatin1(c.includer));
            ASSERT_TRUE(QDir(root.path()).mkpath(QFileInfo(path).path()));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The first piece is made a QByteArray because two plain C strings cannot be joined
            // with "+".
            f.write(QByteArray("#include \"") + c.include + "\"\n");
            // a/up/U.cpp is not among the files above and has to be added here, or the checks
            // would never read it. The test keeps a file that is already listed from being entered
            // twice.
            if (!sources[QStringLiteral("a_up")].contains(path))
                sources[QStringLiteral("a_up")] << path;
        }
        const QList<TLibrary> libraries = {
            {"a_low", {}, sources.value(QStringLiteral("a_low"))},
            {"b", {"a_low"}, sources.value(QStringLiteral("b"))},
            {"a_up", {"b", "a_low"}, sources.value(QStringLiteral("a_up"))},
        };
        // With a/Up2.cpp added, a_up has files in a and a/up, and a/ holds two libraries, which
        // gives the two expected faults. a/up/ holds a_up alone and is not reported.
        EXPECT_EQ(FolderFaults(libraries, root.path()), c.folderFaults);
        EXPECT_EQ(TopFolderFaults(libraries, root.path()), c.topFaults);
        EXPECT_TRUE(LayerFaults(libraries, root.path()).isEmpty()) << "the links allow every include here";
    }
}

} // namespace

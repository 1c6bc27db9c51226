// Every text of the main window readable whole at the default font: each
// page of each model, with every tool window open, in each role that
// changes what the window shows.
#include "shell/MainForm.h"

#include "shell/MainStatusBar.h"
#include "tests/shell/MainFormFixture.h"
#include "tests/support/TextFit.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// The role serves twice, as the ApplicationType setting and as an index into kRoles in RowName, so
// it must stay within 0 to 3.
struct PageRow {
    const char* model;
    int role;
    const char* page; // object name of the tab shown
    int view = 1;     // wide: the pages beside the radio are narrow
};

// Test names may hold letters and digits only, so the parts are joined without separators: FT2000,
// role 3 and TabSheetTransceiver give FT2000ClientTransceiver. A row with view 0 gets "Wide" at
// the end.
std::string RowName(const ::testing::TestParamInfo<PageRow>& info)
{
    static const char* const kRoles[] = {"Local", "LocalAndServer", "Server", "Client"};
    return std::string(info.param.model) + kRoles[info.param.role]
        + std::string(info.param.page).substr(std::string("TabSheet").size()) + (info.param.view == 0 ? "Wide" : "");
}

class MainWindowTextsTest : public MainFormTest, public ::testing::WithParamInterface<PageRow> {};

TEST_P(MainWindowTextsTest, EveryTextFitsItsPlace)
{
    const PageRow& row = GetParam();
    // The settings are written before Create() so that model, role, view and tool windows are in
    // place when the form is built.
    WriteSettings("[General]\nApplicationType=" + QByteArray::number(row.role) + "\nTransceiver="
                  + QByteArray(row.model)
                  + "\nCompactView=" + QByteArray::number(row.view) + "\nDVKWindowVisible=1\nCWWindowVisible=1\nLogWindowVisible=1\n"
                    "RTTYWindowVisible=1\nRCMWindowVisible=1\nRotatorWindowVisible=1\n");
    Create();
    timers.Advance(TMainForm::kStartTimer1Interval);
    form->show();
    auto* page = form->findChild<QWidget*>(QLatin1String(row.page));
    ASSERT_NE(page, nullptr);
    QTabWidget* pages = form->ViewPageControl();
    // The tab is made visible first, so the page can be made current whatever visibility the form
    // gave it.
    pages->setTabVisible(pages->indexOf(page), true);
    pages->setCurrentWidget(page);
    // Showing the form and changing the page post layout events; they must run before the texts
    // are measured, or the geometry would be stale.
    QCoreApplication::processEvents();

    const auto found = testsupport::UnreadableTexts(*form);
    EXPECT_TRUE(found.empty()) << testsupport::Describe(found).toStdString();
}

// Rows without a fourth value take view 1. The pages besides TabSheetTransceiver are tried in the
// Local role, four of them again in the wide view.
INSTANTIATE_TEST_SUITE_P(
    Pages, MainWindowTextsTest,
    ::testing::Values(PageRow{"FT2000", 3, "TabSheetTransceiver"}, PageRow{"FT950", 3, "TabSheetTransceiver"},
                      PageRow{"FTDX5000", 3, "TabSheetTransceiver"}, PageRow{"FT2000", 0, "TabSheetTransceiver"},
                      PageRow{"FTDX5000", 2, "TabSheetTransceiver"}, PageRow{"FT2000", 0, "TabSheetDXCluster"},
                      PageRow{"FT2000", 0, "TabSheetDXSpots"}, PageRow{"FT2000", 0, "TabSheetBandmap"},
                      PageRow{"FT2000", 0, "TabSheetCATMonitor"}, PageRow{"FT2000", 0, "TabSheetLog"},
                      PageRow{"FTDX5000", 0, "TabSheetDXCluster", 0}, PageRow{"FTDX5000", 0, "TabSheetDXSpots", 0},
                      PageRow{"FTDX5000", 0, "TabSheetBandmap", 0}, PageRow{"FTDX5000", 0, "TabSheetLog", 0}),
    RowName);

} // namespace

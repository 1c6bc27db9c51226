// Every tool window open at once, on every model and in both views with a
// row: nothing covers the radio, nothing falls out of the window.
#include "shell/MainForm.h"

#include "accessories/CWPanel.h"
#include "accessories/MessagePanel.h"
#include "accessories/RTTYPanel.h"
#include "logforms/LogPanel.h"
#include "panels/FTTransceiverPanel.h"
#include "panels/FTTransceiverPanelBase.h"
#include "panels/YaesuRotatorPanel.h"
#include "remote/RCMPanel.h"
#include "shell/MainStatusBar.h"
#include "tests/shell/MainFormFixture.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

struct LayoutRow {
    const char* model;
    int view;
};

class MainToolRowLayoutTest : public MainFormTest, public ::testing::WithParamInterface<LayoutRow> {
protected:
    QRect InWindow(const QWidget* w) const { return QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size()); }
    std::string Name(const QWidget* w) const { return w->objectName().toStdString(); }
    static std::string Describe(const QRect& r)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    }
};

TEST_P(MainToolRowLayoutTest, AllToolWindowsOpenCoverNothingAndStayInTheWindow)
{
    const LayoutRow& row = GetParam();
    WriteSettings("[General]\nApplicationType=3\nTransceiver=" + QByteArray(row.model) + "\nCompactView="
                  + QByteArray::number(row.view)
                  + "\nDVKWindowVisible=1\nCWWindowVisible=1\nLogWindowVisible=1\nRTTYWindowVisible=1\n"
                    "RCMWindowVisible=1\nRotatorWindowVisible=1\n");
    Create();
    timers.Advance(TMainForm::kStartTimer1Interval);
    form->show();
    QCoreApplication::processEvents();
    ASSERT_NE(form->FTTransceiverPanel, nullptr);

    const QList<QWidget*> windows = {form->MessagePanel, form->CWPanel,   form->LogPanel,
                                     form->RTTYPanel,    form->RCMPanel,  form->YaesuRotatorPanel};
    for (QWidget* w : windows)
        ASSERT_TRUE(w->isVisibleTo(form.get())) << Name(w);

    // The radio's panel in full sight, above the row.
    const QRect client = InWindow(form->centralWidget());
    const QRect statusBar = InWindow(form->StatusBarPanel);
    const QRect pages = InWindow(form->PageControl1);
    const QRect viewport = InWindow(form->ToolRowScroller->viewport());
    EXPECT_TRUE(client.contains(pages)) << "pages";
    // Beside it in the wide view, the other pages, whole and not over it.
    if (row.view == 0) {
        EXPECT_TRUE(client.contains(InWindow(form->PanelRight)));
        EXPECT_FALSE(InWindow(form->PanelRight).intersects(InWindow(form->PanelLeft)));
        EXPECT_EQ(form->PanelLeft->width(), form->PanelLeft->minimumWidth()) << "the radio's panel is not squeezed";
        EXPECT_LE(form->minimumWidth(), 1600) << "the wide view fits a 1600-pixel screen";
    }
    EXPECT_TRUE(pages.contains(InWindow(form->FTTransceiverPanel)));
    EXPECT_FALSE(viewport.intersects(pages));
    // The row between the pages and the status bar, as tall as its windows.
    EXPECT_TRUE(client.contains(viewport));
    EXPECT_LE(viewport.bottom(), statusBar.top() - 1);
    EXPECT_FALSE(statusBar.intersects(pages));

    for (int i = 0; i < windows.size(); ++i) {
        QWidget* w = windows[i];
        // Scrolled to, each window shows whole.
        form->ToolRowScroller->ensureWidgetVisible(w, 0, 0);
        QCoreApplication::processEvents();
        EXPECT_TRUE(viewport.contains(InWindow(w))) << Name(w) << " " << Describe(InWindow(w)) << " in " << Describe(viewport);
        for (int j = i + 1; j < windows.size(); ++j)
            EXPECT_FALSE(w->geometry().intersects(windows[j]->geometry())) << Name(w) << " " << Name(windows[j]);
    }
    // The compact window still fits a 1600 x 1000 screen.
    if (row.view == 1) {
        EXPECT_LE(form->height(), 1000);
    }
}

// A window the operator widens until the row must scroll: the window grows
// by the scroll bar, and no tool window loses its bottom to it.
TEST_F(MainFormTest, AWidenedToolWindowMakesRoomForTheScrollBar)
{
    WriteSettings("[General]\nCompactView=1\nDVKWindowVisible=1\nCWWindowVisible=1\nLogWindowVisible=1\n");
    Create();
    timers.Advance(TMainForm::kStartTimer1Interval);
    form->show();
    QCoreApplication::processEvents();
    const int before = form->height();
    EXPECT_FALSE(form->ToolRowScroller->horizontalScrollBar()->isVisible());

    form->CWPanel->resize(700, form->CWPanel->height());
    QCoreApplication::processEvents();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return form->ToolRowScroller->horizontalScrollBar()->maximum() > 0; }));
    QCoreApplication::processEvents();
    EXPECT_GT(form->height(), before);
    const QRect viewport(form->ToolRowScroller->viewport()->mapTo(form.get(), QPoint(0, 0)),
                         form->ToolRowScroller->viewport()->size());
    for (QWidget* w : {static_cast<QWidget*>(form->MessagePanel), static_cast<QWidget*>(form->CWPanel),
                       static_cast<QWidget*>(form->LogPanel)}) {
        const QRect r(w->mapTo(form.get(), QPoint(0, 0)), w->size());
        EXPECT_GE(viewport.bottom(), r.bottom()) << w->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Models, MainToolRowLayoutTest,
                         ::testing::Values(LayoutRow{"FT2000", 1}, LayoutRow{"FT2000D", 0}, LayoutRow{"FT950", 1},
                                           LayoutRow{"FT950", 0}, LayoutRow{"FTDX5000", 1},
                                           LayoutRow{"FTDX5000", 0}),
                         [](const ::testing::TestParamInfo<LayoutRow>& info) {
                             return std::string(info.param.model) + (info.param.view == 0 ? "Wide" : "Compact");
                         });

} // namespace

// SPDX-License-Identifier: MIT
// The window under a dark desktop: the charts keep their designed colours (texts
// included), while the window's own chrome follows the palette.
#include "MainWindowFixture.h"

#include "platform/chartui/view/Chart.h"
#include "platform/chartui/view/ChartView.h"
#include "platform/forms/Form.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>

namespace {

QPalette DarkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 45));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    return dark;
}

class DarkDesktop : public MainWindowTest {
protected:
    void TearDown() override
    {
        MainWindowTest::TearDown();
        QApplication::setPalette(FLight);
    }
    QImage Chart1Picture() const { return ChartViewOf(Form().Chart1)->Render(); }

    QPalette FLight = QApplication::palette();
};

TEST_F(DarkDesktop, ChartsKeepTheirDesignedColoursAndTheChromeFollowsThePalette)
{
    Open();
    const QImage light = Chart1Picture();
    QApplication::setPalette(DarkPalette());
    const QImage dark = Chart1Picture();
    EXPECT_TRUE(dark == light) << "the chart's titles, labels, legend or marks took the palette's colours";

    // A window made under the dark palette has dark chrome.
    auto* form = new TForm(nullptr);
    form->AfterConstruction();
    EXPECT_EQ(form->Window()->palette().color(QPalette::Window), QColor(53, 53, 53));
    form->Free();
}

}  // namespace

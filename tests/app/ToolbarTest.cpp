// SPDX-License-Identifier: MIT
// The toolbar on the real window: its buttons clicked and a rotate drag on Chart1.
#include "MainWindowFixture.h"

#include "platform/chart/View3DOptions.h"
#include "platform/chartui/file/ChartFile.h"
#include "platform/chartui/toolbar/ChartCommander.h"
#include "platform/chartui/toolbar/ChartCommanderWidget.h"
#include "platform/chartui/view/Chart.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>

namespace {

// Works the toolbar of the real main window as a user would and reads the outcome from the charts,
// the button states and the label. Each test calls Open first, then acts through ClickButton or
// SendMouse, which go to the actual button and chart widgets. Where a button would open a dialog,
// the test puts its own function into Commander().Dialogs before the click. Checks look at Chart1,
// which the toolbar serves, and in places at Chart2, which it must leave alone.
class Toolbar : public MainWindowTest {
protected:
    TChartCommander& Commander() const { return *Form().ChartCommander1; }
    // A real click on the toolbar's button of that kind.
    void ClickButton(TChartCommanderControl Kind) const
    {
        const int Index = Commander().IndexOfKind(Kind);
        // An ASSERT in a helper leaves only the helper. The test itself carries on, and its own
        // checks then run without the click.
        ASSERT_GE(Index, 0);
        auto* Button = qobject_cast<QAbstractButton*>(Commander().Widget()->ItemWidget(Index));
        ASSERT_NE(Button, nullptr);
        Button->click();
        // Paints after the click, so that what depends on drawing is up to date before the test
        // looks.
        Paint();
    }
    void SendMouse(QEvent::Type Type, QPoint At, Qt::MouseButton Button, Qt::MouseButtons Buttons) const
    {
        QWidget* Widget = Chart1Widget();
        // Button is the one that caused the event and Buttons the ones held afterwards. So a move
        // during a drag has NoButton and LeftButton, and the release has LeftButton and NoButton.
        QMouseEvent Event(Type, QPointF(At), Widget->mapToGlobal(QPointF(At)), Button, Buttons, Qt::NoModifier);
        // sendEvent delivers at once and returns when the widget is done, so the event can live on
        // the stack.
        QApplication::sendEvent(Widget, &Event);
    }
};

TEST_F(Toolbar, NormalIsDownAnd3DUpAfterStartUp)
{
    Open();
    EXPECT_TRUE(Commander().ButtonDown(tcbNormal));
    EXPECT_FALSE(Commander().ButtonDown(tcb3D));
    EXPECT_EQ(Commander().LabelText(), QStringLiteral("Drag Left button to Zoom, Right button to Scroll"));
    for (TChartCommanderControl Kind :
         {tcbNormal, tcbRotate, tcbMove, tcbZoom, tcbDepth, tcb3D, tcbEdit, tcbPrintPreview, tcbCopy, tcbSave})
        EXPECT_TRUE(Commander().ButtonEnabled(Kind)) << Kind;
}

TEST_F(Toolbar, The3DButtonSwitchesChart1AndBack)
{
    Open();
    ClickButton(tcb3D);
    EXPECT_TRUE(Form().Chart1->View3D());
    EXPECT_TRUE(Commander().ButtonDown(tcb3D));
    EXPECT_FALSE(Form().Chart2->View3D());
    ClickButton(tcb3D);
    EXPECT_FALSE(Form().Chart1->View3D());
    EXPECT_FALSE(Commander().ButtonDown(tcb3D));
}

TEST_F(Toolbar, ARotateDragTurnsChart1In3D)
{
    Open();
    ClickButton(tcbRotate);
    EXPECT_TRUE(Commander().ButtonDown(tcbRotate));
    EXPECT_FALSE(Commander().ButtonDown(tcbNormal));
    // Read after the click and before the drag, so that only the drag can account for the change.
    const int Rotation = Form().Chart1->View3DOptions()->Rotation();
    SendMouse(QEvent::MouseButtonPress, {200, 200}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(QEvent::MouseMove, {230, 210}, Qt::NoButton, Qt::LeftButton);
    SendMouse(QEvent::MouseMove, {260, 220}, Qt::NoButton, Qt::LeftButton);
    SendMouse(QEvent::MouseButtonRelease, {260, 220}, Qt::LeftButton, Qt::NoButton);
    Paint();
    // The 3D button was never clicked here: rotating switches the chart to 3D by itself, and the
    // button has to follow.
    EXPECT_TRUE(Form().Chart1->View3D());
    EXPECT_TRUE(Commander().ButtonDown(tcb3D));
    EXPECT_NE(Form().Chart1->View3DOptions()->Rotation(), Rotation);
    EXPECT_TRUE(Commander().LabelText().startsWith(QStringLiteral("Rotation: ")))
        << Commander().LabelText().toStdString();
}

TEST_F(Toolbar, HoverStillAnswersIn3D)
{
    Open();
    ClickButton(tcb3D);
    // In 3D the bars are drawn elsewhere than in 2D, so the centre is asked for after the switch
    // and the hit test must agree with it.
    MoveTo(BarCentre(1, 0));
    EXPECT_EQ(HoverSeriesIndex, 1);
    EXPECT_EQ(HoverValueIndex, 0);
    ASSERT_EQ(Form().Chart2->SeriesCount(), 1);
}

TEST_F(Toolbar, EditAndPrintOpenTheirDialogsOnChart1)
{
    Open();
    TCustomChart* Edited = nullptr;
    TCustomAxisPanel* Previewed = nullptr;
    // The editor turns 3D on, as a user could; the 3D button follows afterwards.
    Commander().Dialogs.EditChart = [&Edited](TCustomChart& Chart) {
        Edited = &Chart;
        Chart.SetView3D(true);
    };
    Commander().Dialogs.PrintPreview = [&Previewed](TCustomAxisPanel& Panel) { Previewed = &Panel; };
    ClickButton(tcbEdit);
    EXPECT_EQ(Edited, Form().Chart1);
    // The editor function changed the chart directly, not through the toolbar, so the button must
    // take its state from the chart.
    EXPECT_TRUE(Commander().ButtonDown(tcb3D));
    ClickButton(tcbPrintPreview);
    EXPECT_EQ(Previewed, Form().Chart1);
}

TEST_F(Toolbar, CopyPutsABitmapOfChart1OnTheClipboard)
{
    Open();
    // Empties the clipboard first, so that a picture left from before cannot pass for this copy.
    QApplication::clipboard()->clear();
    ClickButton(tcbCopy);
    const QImage Image = QApplication::clipboard()->image();
    ASSERT_FALSE(Image.isNull());
    EXPECT_EQ(Image.size(), QSize(569, 359));
}

TEST_F(Toolbar, SaveWritesEachFormat)
{
    Open();
    QTemporaryDir Folder;
    QString Asked;
    // Asked is captured by reference, so each round of the loop changes the answer without setting
    // the function again.
    Commander().Dialogs.AskSaveFileName = [&Asked](TCustomChart&) { return Asked; };
    struct Case {
        QString Extension;
        QByteArray Holds;  // a text the file holds; empty: a picture Qt reads back
    };
    // The file name's extension alone selects the format, as the same button is clicked for each
    // case. Text formats are known by a piece of their content.
    const Case Cases[] = {
        {QStringLiteral("png"), {}},      {QStringLiteral("jpg"), {}},     {QStringLiteral("bmp"), {}},
        {QStringLiteral("svg"), "<svg"},  {QStringLiteral("pdf"), "%PDF"}, {QStringLiteral("csv"), "Text"},
        {ChartFileExtension(), "TChart"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Extension.toStdString());
        Asked = Folder.filePath(QStringLiteral("chart.") + C.Extension);
        ClickButton(tcbSave);
        QFile File(Asked);
        ASSERT_TRUE(File.open(QIODevice::ReadOnly));
        const QByteArray Bytes = File.readAll();
        ASSERT_FALSE(Bytes.isEmpty());
        if (C.Holds.isEmpty()) {
            // fromData tells the format from the bytes, without the file name. The size must equal
            // that of the copied bitmap.
            const QImage Image = QImage::fromData(Bytes);
            EXPECT_EQ(Image.size(), QSize(569, 359));
        } else {
            EXPECT_TRUE(Bytes.contains(C.Holds)) << Bytes.left(60).toStdString();
        }
    }
    // Checked once after the loop: no save may have raised an error box.
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

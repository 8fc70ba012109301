// SPDX-License-Identifier: MIT
#include "TestControls.h"

#include "common/QtPrinters.h"
#include "platform/core/Exception.h"
#include "platform/core/Publish.h"
#include "platform/core/Stream.h"
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds forms from design text through Application and checks their widgets, the moment OnCreate
// runs, the error boxes and the message loop. TDesignedForm takes its design from the shared
// Design string, and its creation handler obeys CreateMode and writes to Log, so a test sets both
// before CreateForm. The fixture resets this shared state, logs error boxes instead of showing
// them and frees leftover forms.
std::vector<QString> Log;
enum class TCreateMode { Quiet, Throw, Abort };
// A global because the handler runs inside CreateForm, before the test has a form to set anything
// on.
TCreateMode CreateMode = TCreateMode::Quiet;
QString Design;

// A form class of the program: its design is data, its creation handler published.
class TDesignedForm : public TForm {
    CC_CLASS(TDesignedForm)
public:
    using TForm::TForm;
    // Filled by name when the design is read; stays null if the design has no such object.
    TTestPanel* Panel1 = nullptr;
    TTestPanel* Bar1 = nullptr;

    void FormCreate(TObject* Sender)
    {
        // 569 is Panel1's Width in MainDesign, so panel=1 proves that the children and their
        // properties were read before the handler ran. The booleans print as 1 or 0.
        Log.push_back(QStringLiteral("create sender=%1 panel=%2 shown=%3")
                          .arg(Sender == this)
                          .arg(Panel1 != nullptr && Panel1->Width() == 569)
                          .arg(Window()->isVisible()));
        // Carries an inner exception, whose message is the one the box is expected to show.
        if (CreateMode == TCreateMode::Throw)
            throw Exception("Table does not exist", std::make_exception_ptr(Exception("Alias SALESDEMO not found")));
        if (CreateMode == TCreateMode::Abort)
            Abort();
        // Reached only in Quiet mode, so a log without this line shows that the handler was cut
        // short.
        Log.push_back("create finished");
    }

    static void DefineProperties(TMetaClass& meta)
    {
        // These strings must match the design text, where "OnCreate = FormCreate" and "object
        // Panel1" refer to them.
        PublishMethod(meta, "FormCreate", &TDesignedForm::FormCreate);
        PublishField(meta, "Panel1", &TDesignedForm::Panel1);
        PublishField(meta, "Bar1", &TDesignedForm::Bar1);
    }

protected:
    QString DesignText() const override { return Design; }
};
CC_DEFINE_CLASS_PROPS(TDesignedForm, TForm)

const char* const MainDesign = R"(object Form1: TDesignedForm
  Left = 88
  Top = 0
  Caption = 'Form1'
  ClientHeight = 717
  ClientWidth = 1174
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  OldCreateOrder = False
  Position = poDesigned
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object Panel1: TTestPanel
    Left = 8
    Top = 56
    Width = 569
    Height = 359
    TabOrder = 0
  end
  object Bar1: TTestPanel
    Left = 0
    Top = 0
    Width = 1174
    Height = 33
    Align = alTop
    Hint = 'Tools'
    ParentShowHint = False
    ShowHint = True
    TabOrder = 1
  end
end
)";

class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log.clear();
        CreateMode = TCreateMode::Quiet;
        Design = QString::fromUtf8(MainDesign);
        Application.OnShowErrorBox = [](const QString& Caption, const QString& Text) {
            Log.push_back(QStringLiteral("box %1: %2").arg(Caption, Text));
        };
    }
    void TearDown() override
    {
        // Freeing a component takes it off Application's list, which is what ends this loop. It
        // keeps forms of one test from becoming the main form of the next.
        while (Application.ComponentCount() > 0)
            Application.Components(Application.ComponentCount() - 1)->Free();
        Application.OnShowErrorBox = nullptr;
    }
    // Runs the message loop with these steps queued, then the main form's close.
    void RunWith(std::vector<std::function<void()>> Steps)
    {
        // Queued calls wait until Run starts the loop and arrive in the order posted, so the close
        // comes after each of the steps.
        for (auto& step : Steps)
            QMetaObject::invokeMethod(qApp, step, Qt::QueuedConnection);
        // The main form is looked up when the call runs, not when it is queued, and must still
        // exist then.
        QMetaObject::invokeMethod(
            qApp, [] { Application.MainForm()->Close(); }, Qt::QueuedConnection);
        Application.Run();
    }
    // Set by CreateForm. Run frees the form, so this must not be dereferenced after RunWith
    // returns.
    TDesignedForm* Form1 = nullptr;
};

TEST_F(FormTest, IsBuiltFromItsDesignBeforeOnCreateAndShownByRun)
{
    Application.CreateForm(Form1);
    ASSERT_TRUE(Form1);
    EXPECT_EQ(Application.MainForm(), Form1);
    EXPECT_EQ(Log, (std::vector<QString>{"create sender=1 panel=1 shown=0", "create finished"}));
    QWidget* window = Form1->Window();
    EXPECT_EQ(window->windowTitle(), "Form1");
    // The size comes from the design's ClientWidth and ClientHeight.
    EXPECT_EQ(window->size(), QSize(1174, 717));
    EXPECT_EQ(window->font().family(), "Tahoma");
    // Font.Height = -11 in the design becomes a pixel size of 11.
    EXPECT_EQ(window->font().pixelSize(), 11);
    EXPECT_EQ(Form1->PixelsPerInch(), 96);
    EXPECT_EQ(Form1->TextHeight(), 13);
    EXPECT_EQ(Form1->Position(), poDesigned);
    EXPECT_FALSE(Form1->HasState(csLoading));
    ASSERT_TRUE(Form1->Panel1 && Form1->Bar1);
    EXPECT_EQ(WidgetOf(Form1->Panel1)->parentWidget(), window);
    EXPECT_EQ(WidgetOf(Form1->Panel1)->geometry(), QRect(8, 56, 569, 359));
    EXPECT_EQ(WidgetOf(Form1->Bar1)->geometry(), QRect(0, 0, 1174, 33));
    EXPECT_EQ(WidgetOf(Form1->Bar1)->toolTip(), "Tools");

    QPoint shownAt;
    bool visible = false;
    // The window is examined inside the loop, because the form is gone once Run returns.
    RunWith({[&] {
        visible = Form1->Window()->isVisible();
        shownAt = Form1->Window()->pos();
    }});
    EXPECT_TRUE(visible);
    EXPECT_EQ(shownAt, QPoint(88, 0));
    EXPECT_EQ(Application.MainForm(), nullptr) << "Run frees the forms at the end";
    EXPECT_EQ(Application.ComponentCount(), 0);
}

TEST_F(FormTest, RunHonoursAStartStateAskedFor)
{
    for (TWindowState state : {wsMaximized, wsMinimized}) {
        // Application is shared by the tests, so the state is put back to wsNormal after the run.
        // Each pass makes a new form, the previous one having been freed by Run.
        Application.StartState = state;
        Application.CreateForm(Form1);
        Qt::WindowStates seen;
        RunWith({[&] { seen = Application.MainForm()->Window()->windowState(); }});
        Application.StartState = wsNormal;
        EXPECT_TRUE(seen & (state == wsMaximized ? Qt::WindowMaximized : Qt::WindowMinimized)) << state;
    }
}

TEST_F(FormTest, WideningTheWindowMovesOnlyTheTopAlignedChild)
{
    Application.CreateForm(Form1);
    Form1->Show();
    Form1->Window()->resize(1400, 717);
    // Lets pending layout work finish before the bounds are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(Form1->ClientWidth(), 1400);
    // Align = alTop stretches the bar from 1174 to 1400 and keeps its height of 33; the unaligned
    // panel keeps its bounds.
    EXPECT_EQ(Form1->Bar1->BoundsRect(), QRect(0, 0, 1400, 33));
    EXPECT_EQ(Form1->Panel1->BoundsRect(), QRect(8, 56, 569, 359));
    Form1->SetClientWidth(900);
    EXPECT_EQ(Form1->Window()->width(), 900);
    EXPECT_EQ(WidgetOf(Form1->Bar1)->width(), 900);
}

TEST_F(FormTest, AFailingOnCreateShowsTheBoxFirstThenTheWindowOpens)
{
    CreateMode = TCreateMode::Throw;
    Application.CreateForm(Form1);
    ASSERT_TRUE(Form1) << "the form is made all the same";
    // Two entries, the creation line and the box: "create finished" is missing because the handler
    // threw.
    ASSERT_EQ(Log.size(), 2u);
    EXPECT_EQ(Log[1], "box forms_tests: Alias SALESDEMO not found.");
    RunWith(
        {[] { Log.push_back(QStringLiteral("running shown=%1").arg(Application.MainForm()->Window()->isVisible())); }});
    EXPECT_EQ(Log.back(), "running shown=1");
}

TEST_F(FormTest, AnAbortInOnCreateIsSilent)
{
    CreateMode = TCreateMode::Abort;
    Application.CreateForm(Form1);
    ASSERT_TRUE(Form1);
    EXPECT_EQ(Log, (std::vector<QString>{"create sender=1 panel=1 shown=0"}));
}

TEST_F(FormTest, AnExceptionInTheLoopIsShownAndTheLoopGoesOn)
{
    Application.CreateForm(Form1);
    Log.clear();
    // The second step proves that the loop outlived the first one's exception, and the log order
    // that the box came before it.
    RunWith({[] { throw Exception("Field 'ShipVIA' not found"); }, [] { Log.push_back("next event"); }});
    EXPECT_EQ(Log, (std::vector<QString>{"box forms_tests: Field 'ShipVIA' not found.", "next event"}));
}

TEST_F(FormTest, ADamagedDesignLeavesNoForm)
{
    // The newline in the pattern matters: it matches Panel1's "Left = 8" but not the form's own
    // "Left = 88", so the damage sits in a child, after the form's properties.
    Design.replace("Left = 8\n", "Left = eight\n");
    EXPECT_THROW(Application.CreateForm(Form1), EReadError);
    // A failed read must leave neither the pointer nor an entry in Application behind.
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(Application.MainForm(), nullptr);
    EXPECT_EQ(Application.ComponentCount(), 0);
    EXPECT_EQ(Log, std::vector<QString>{}) << "OnCreate never ran";
}

TEST_F(FormTest, ADesignThatIsVisibleShowsOnlyAfterOnCreate)
{
    // Inserted ahead of the child objects, so Visible belongs to the form itself.
    Design.replace("  TextHeight = 13\n", "  TextHeight = 13\n  Visible = True\n");
    Application.CreateForm(Form1);
    // shown=0 although the design asks for visibility: showing is held back until the handler has
    // run.
    EXPECT_EQ(Log.front(), "create sender=1 panel=1 shown=0");
    EXPECT_TRUE(Form1->Visible());
    EXPECT_TRUE(Form1->Window()->isVisible());
}

TEST_F(FormTest, LookChangesReachTheWindow)
{
    Application.CreateForm(Form1);
    Form1->Font()->SetName("Verdana");
    Form1->SetCaption("Orders");
    Form1->SetColor(clWhite);
    EXPECT_EQ(Form1->Window()->font().family(), "Verdana");
    EXPECT_EQ(Form1->Window()->windowTitle(), "Orders");
    EXPECT_EQ(Form1->Window()->palette().color(QPalette::Window), QColor(255, 255, 255));
}

TEST_F(FormTest, TheFirstFormIsTheMainForm)
{
    // Without design text the forms have no children and no creation handler, which is enough for
    // this test.
    Design.clear();
    TDesignedForm* second = nullptr;
    Application.CreateForm(Form1);
    Application.CreateForm(second);
    EXPECT_EQ(Application.MainForm(), Form1);
    Form1->Free();
    // The second form is still alive here but does not take over the role.
    EXPECT_EQ(Application.MainForm(), nullptr);
    Application.Run();  // no main form: returns at once
}

TEST_F(FormTest, DesignWrittenBackReadsTheSame)
{
    Application.CreateForm(Form1);
    const QString text = WriteComponentText(*Form1);
    EXPECT_TRUE(text.contains("  Caption = 'Form1'\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("  OnCreate = FormCreate\n"));
    EXPECT_TRUE(text.contains("  object Bar1: TTestPanel\n"));
    // The written text becomes the design of the next form, so the copy tests writer and reader
    // together.
    Design = text;
    Log.clear();
    TDesignedForm* copy = nullptr;
    Application.CreateForm(copy);
    ASSERT_TRUE(copy && copy->Panel1);
    EXPECT_EQ(copy->Panel1->BoundsRect(), QRect(8, 56, 569, 359));
    EXPECT_EQ(copy->Caption(), "Form1");
    // The line appears only if the OnCreate link survived the round trip, and panel=1 only if the
    // panel's width did.
    EXPECT_EQ(Log.front(), "create sender=1 panel=1 shown=0");
}

}  // namespace

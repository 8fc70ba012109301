// SPDX-License-Identifier: MIT
#include "common/QtPrinters.h"
#include "platform/core/Exception.h"
#include "platform/forms/Application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace {

// Checks how the application derives its title from an executable path, how an exception becomes
// the text shown to the user, and how HandleException routes it. The title and message tests run
// tables of cases through the two conversion functions. The HandleException tests share a fixture
// that swaps the error box for a recorder and clears both hooks afterwards. The last test needs
// those hooks clear, because it answers the real modal box from a timer.
TEST(ApplicationTitleTest, IsTheFileNameUpToItsFirstDotInLowerCaseButItsFirstLetter)
{
    // Both kinds of slash end the folder part, and a dot in a folder name does not count:
    // "/opt/app.d/SALES-report" gives "Sales-report". The first letter keeps its case, so
    // "crosschart" stays lower while "CROSSCHART" becomes "Crosschart".
    const std::pair<const char*, const char*> cases[] = {
        {"crosschart", "crosschart"},
        {"Crosschart", "Crosschart"},
        {"/usr/local/bin/CROSSCHART", "Crosschart"},
        {"/x/MY.PROG.exe", "My"},
        {"C:\\Apps\\CrossChart.exe", "Crosschart"},
        {"/opt/app.d/SALES-report", "Sales-report"},
        {"/x/.hidden", ""},
        {"x", "x"},
        {"", ""},
    };
    for (const auto& [path, title] : cases)
        EXPECT_EQ(ApplicationTitleFromPath(QString::fromLatin1(path)).toStdString(), title) << path;
}

TEST(ApplicationTitleTest, DefaultsToTheRunningExecutable)
{
    EXPECT_EQ(Application.Title(), ApplicationTitleFromPath(QCoreApplication::applicationFilePath()));
    // Holds only while the test executable carries this name; the captions expected in the box
    // tests rest on it too.
    EXPECT_EQ(Application.Title(), "forms_tests");
}

// Calls nest to build a chain from the inside out; a null Inner ends it. E needs a constructor
// taking the message and the inner exception.
template <class E>
std::exception_ptr Make(const char* Message, std::exception_ptr Inner = nullptr)
{
    return std::make_exception_ptr(E(QString::fromUtf8(Message), Inner));
}

TEST(ExceptionMessageTest, TakesTheInnermostMessageAndEndsItWithADot)
{
    // A dot is added only when the last character sorts above '.': '/' and ':' gain one, ')' and
    // '!' do not, and a final dot is not doubled. An empty inner message falls back to the outer
    // one.
    const struct {
        const char* Title;
        std::exception_ptr Error;
        const char* Text;
    } cases[] = {
        {"letter gains a dot", Make<Exception>("Table does not exist"), "Table does not exist."},
        {"dot stays single", Make<Exception>("Table does not exist."), "Table does not exist."},
        {"digit gains a dot", Make<Exception>("Engine error $2B05"), "Engine error $2B05."},
        {"closing bracket is below the dot", Make<Exception>("Bad value (x)"), "Bad value (x)"},
        {"exclamation is below the dot", Make<Exception>("Stop!"), "Stop!"},
        {"slash is above the dot", Make<Exception>("a/"), "a/."},
        {"colon is above the dot", Make<Exception>("Cause:"), "Cause:."},
        {"empty stays empty", Make<Exception>(""), ""},
        {"inner wins", Make<Exception>("Outer", Make<EConvertError>("Inner")), "Inner."},
        {"innermost of three", Make<Exception>("A", Make<Exception>("B", Make<Exception>("C"))), "C."},
        {"empty inner gives the outer", Make<Exception>("Outer", Make<Exception>("")), "Outer."},
        {"standard exception inside",
         Make<Exception>("Outer", std::make_exception_ptr(std::runtime_error("disk full"))), "disk full."},
        {"plain standard exception", std::make_exception_ptr(std::logic_error("bad")), "bad."},
        {"memory that ran out says what to do", std::make_exception_ptr(std::bad_alloc()),
         "There was not enough memory for this: close other windows or programs, or read fewer records, and try "
         "again."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExceptionMessage(c.Error).toStdString(), c.Text) << c.Title;
        // Rethrowing yields the live object, so the overload taking a std::exception is held to
        // the same text as the one taking a pointer, inner chain included.
        try {
            std::rethrow_exception(c.Error);
        } catch (const std::exception& e) {
            EXPECT_EQ(ExceptionMessage(e).toStdString(), c.Text) << c.Title << ", from the exception itself";
        }
    }
}

class HandleExceptionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda holds this fixture's address while Application outlives the test, so TearDown
        // has to clear it.
        Application.OnShowErrorBox = [this](const QString& Caption, const QString& Text) {
            Boxes.push_back(Caption + u'|' + Text);
        };
    }
    void TearDown() override
    {
        Application.OnShowErrorBox = nullptr;
        Application.OnException = nullptr;
    }
    std::vector<QString> Boxes;
};

TEST_F(HandleExceptionTest, ShowsTheBoxButDropsAnAbort)
{
    try {
        throw EConvertError("'x' is not a valid floating point value");
    } catch (...) {
        // HandleException is given only the sender, so it must be called inside the catch block,
        // while the exception is still current.
        Application.HandleException(nullptr);
    }
    try {
        Abort();
    } catch (...) {
        Application.HandleException(nullptr);
    }
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0], "forms_tests|'x' is not a valid floating point value.");
}

TEST_F(HandleExceptionTest, OnExceptionTakesOverTheBox)
{
    TObject* seenSender = nullptr;
    QString seenText;
    Application.OnException = [&](TObject* Sender, std::exception_ptr Error) {
        seenSender = Sender;
        seenText = ExceptionMessage(Error);
    };
    try {
        throw Exception("Handled elsewhere");
    } catch (...) {
        // A sender other than null shows that the argument reaches the handler unchanged.
        Application.HandleException(&Application);
    }
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(seenSender, &Application);
    EXPECT_EQ(seenText, "Handled elsewhere.");
}

TEST_F(HandleExceptionTest, AFailingHandlerRaisesNothing)
{
    // The handler itself throws while "first" is being handled; that second exception must not
    // leave HandleException.
    Application.OnException = [](TObject*, std::exception_ptr) { throw Exception("handler broke"); };
    try {
        throw Exception("first");
    } catch (...) {
        EXPECT_NO_THROW(Application.HandleException(nullptr));
    }
}

}  // namespace

namespace {

TEST(ErrorBoxTest, IsARealCriticalMessageBoxWithTheTitleAsCaption)
{
    // With a hook installed the real box would not be what is tested.
    ASSERT_FALSE(Application.OnShowErrorBox);
    QString seen;
    // Runs inside the box's own modal loop, once it is up.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            seen = "no box";
            return;
        }
        seen = QStringLiteral("%1|%2|%3|%4")
                   .arg(box->windowTitle(), box->text())
                   .arg(box->icon() == QMessageBox::Critical)
                   .arg(box->standardButtons() == QMessageBox::Ok);
        // Closes the box and so ends its modal loop; without the click HandleException would not
        // return.
        box->button(QMessageBox::Ok)->click();
    });
    try {
        throw Exception("Engine error $2B05");
    } catch (...) {
        Application.HandleException(nullptr);
    }
    EXPECT_EQ(seen, "forms_tests|Engine error $2B05.|1|1");
}

}  // namespace

// SPDX-License-Identifier: MIT
// The window in German: every text of the program's own that the main window, its menus,
// the chart editor and the records window show differs from the English one, but for the
// texts the design fixes (the hover's report, the toolbar's hints) and those that read the
// same in both languages.
#include "MainWindowFixture.h"
#include "common/QtPrinters.h"

#include "app/ProgramOptions.h"
#include "app/RecordsForm.h"
#include "app/RecordsWindows.h"
#include "app/Translations.h"
#include "platform/chartui/editor/ChartEditor.h"
#include "platform/chartui/view/Chart.h"
#include "platform/data/Table.h"
#include "platform/forms/Application.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTabWidget>
#include <QWidget>

#include <map>

namespace {

// Each text a person reads in the widget and below it, keyed by where it stands.
using TTexts = std::map<QString, QString>;

void Collect(const QWidget& Widget, const QString& Path, TTexts& Texts)
{
    auto put = [&](const QString& Where, const QString& Text) {
        if (!Text.trimmed().isEmpty())
            Texts[Path + QLatin1Char('/') + Where] = Text;
    };
    put(QStringLiteral("title"), Widget.isWindow() ? Widget.windowTitle() : QString());
    put(QStringLiteral("tip"), Widget.toolTip());
    put(QStringLiteral("name"), Widget.accessibleName());
    if (const auto* button = qobject_cast<const QAbstractButton*>(&Widget))
        put(QStringLiteral("text"), button->text());
    if (const auto* label = qobject_cast<const QLabel*>(&Widget))
        put(QStringLiteral("text"), label->text());
    if (const auto* group = qobject_cast<const QGroupBox*>(&Widget))
        put(QStringLiteral("text"), group->title());
    if (const auto* edit = qobject_cast<const QLineEdit*>(&Widget))
        put(QStringLiteral("placeholder"), edit->placeholderText());
    if (const auto* tabs = qobject_cast<const QTabWidget*>(&Widget))
        for (int i = 0; i < tabs->count(); ++i)
            put(QStringLiteral("tab%1").arg(i), tabs->tabText(i));
    if (const auto* menu = qobject_cast<const QMenu*>(&Widget))
        put(QStringLiteral("menu"), menu->title());
    const QList<QAction*> actions = Widget.actions();
    for (int i = 0; i < actions.size(); ++i) {
        put(QStringLiteral("action%1").arg(i), actions[i]->text());
        if (actions[i]->toolTip() != QString(actions[i]->text()).remove(u'&'))
            put(QStringLiteral("action%1tip").arg(i), actions[i]->toolTip());
    }
    int child = 0;
    for (const QObject* object : Widget.children())
        if (const auto* widget = qobject_cast<const QWidget*>(object))
            Collect(*widget, Path + QStringLiteral("/%1:%2").arg(child++).arg(widget->metaObject()->className()),
                    Texts);
}

class Language : public MainWindowTest {
protected:
    void TearDown() override
    {
        InstallTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
        MainWindowTest::TearDown();
    }
    // The window's texts, its menus', the editor's and a records window's, in Language.
    TTexts Texts(const QLocale& Language)
    {
        InstallTranslations(Language);
        Open();
        TTexts texts;
        Collect(*Form().Window(), QStringLiteral("main"), texts);
        {
            TChartEditor editor(*Form().Chart1);
            Collect(editor, QStringLiteral("editor"), texts);
        }
        if (TRecordsForm* records = Form().RecordsWindows().OpenBar(1, 0))
            Collect(*records->Window(), QStringLiteral("records"), texts);
        Form().RecordsWindows().CloseAll();
        Form1->Free();
        return texts;
    }
};

TEST_F(Language, NoTextOfOurOwnStaysEnglishInGerman)
{
    const TTexts english = Texts(QLocale(QLocale::English, QLocale::UnitedStates));
    const TTexts german = Texts(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_EQ(english.size(), german.size()) << "the same windows, the same places";

    // What the design fixes, what is data, and what German writes the same way.
    const QSet<QString> same = {
        // the toolbar's hints and its label, and the caption's prompt
        "Normal",
        "Rotate",
        "Move",
        "Zoom",
        "Depth",
        "3D",
        "Edit",
        "Print",
        "Copy",
        "Save",
        "Drag Left button to Zoom, Right button to Scroll",
        "Move the mouse over a bar in the chart...",
        // names and words alike in both languages
        "Form1",
        "&3D",
        "Format",
        "Palette:",
        "Crosschart",
    };
    QStringList untranslated;
    for (const auto& [where, text] : english) {
        const auto other = german.find(where);
        ASSERT_NE(other, german.end()) << where.toStdString();
        if (other->second == text && !same.contains(text))
            untranslated << where + QStringLiteral(": ") + text;
    }
    EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join(u'\n').toStdString();
    EXPECT_GT(english.size(), 60u) << "the windows' texts were collected";
}

// What the error box says of a failure of our own is German too; a message whose words
// callers rely on, and what an engine says, keep their wording.
TEST_F(Language, TheErrorBoxSpeaksGermanButForTheMessagesThatKeepTheirWords)
{
    const auto boxTexts = [this](const QLocale& Language) {
        InstallTranslations(Language);
        // One orders database at a time: the one before takes its aliases file along.
        Database.reset();
        Errors.clear();
        Open();
        EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
        Errors.clear();
        QStringList texts;
        for (const QString& filter : {QStringLiteral("ShipVIA ="), QStringLiteral("Nope = 1")}) {
            try {
                OrdersTable->SetFiltered(false);
                OrdersTable->SetFilter(filter);
                OrdersTable->SetFiltered(true);
            } catch (...) {
                Application.ShowException(std::current_exception());
            }
        }
        texts = Errors;
        Form1->Free();
        return texts;
    };
    const QStringList english = boxTexts(QLocale(QLocale::English, QLocale::UnitedStates));
    const QStringList german = boxTexts(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_EQ(english.size(), 2);
    ASSERT_EQ(german.size(), 2);
    EXPECT_EQ(english[0],
              QStringLiteral("Invalid filter expression at position 10: operand expected at end of expression."));
    EXPECT_EQ(german[0],
              QStringLiteral("Ungültiger Filterausdruck an Position 10: Operand am Ende des Ausdrucks erwartet."));
    EXPECT_EQ(english[1], QStringLiteral("Field 'Nope' not found."));
    EXPECT_EQ(german[1], english[1]);
}

// The command line's help, and the manual behind F1, in the program's language; English
// where there is none in it (Qt's own words of the help follow Qt's translations).
TEST_F(Language, TheHelpAndTheManualAreGermanUnderGerman)
{
    InstallTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString englishHelp = ProgramHelpText();
    const QString englishManual = ProgramManualHtml();
    EXPECT_TRUE(englishHelp.startsWith(QStringLiteral("Usage: crosschart")));
    EXPECT_TRUE(englishManual.contains(QStringLiteral("<h3>Looking at a bar</h3>")));

    InstallTranslations(QLocale(QLocale::German, QLocale::Germany));
    const QString germanHelp = ProgramHelpText();
    EXPECT_TRUE(germanHelp.startsWith(QStringLiteral("Aufruf: crosschart")));
    for (const char* line : {"Diesen Text zeigen und beenden.", "Datenbank-Aliase aus DATEI lesen", "Rückgabewert: 0",
                             "werden an Qt weitergegeben"})
        EXPECT_TRUE(germanHelp.contains(QString::fromUtf8(line))) << line;
    // Each line of ours differs; the options themselves are the same.
    for (const char* line : {"Show this text and exit.", "Exit status", "Environment:"})
        EXPECT_FALSE(germanHelp.contains(QString::fromUtf8(line))) << line;
    EXPECT_TRUE(germanHelp.contains(QStringLiteral("--database")));
    const TProgramOptions refused = ParseProgramArguments(
        {QStringLiteral("crosschart"), QStringLiteral("a.cchart"), QStringLiteral("b.cchart")});
    EXPECT_EQ(refused.Error, QStringLiteral("Es kann nur eine Diagrammdatei geöffnet werden, nicht 2"));

    const QString germanManual = ProgramManualHtml();
    EXPECT_TRUE(germanManual.contains(QStringLiteral("<h3>Einen Balken ansehen</h3>")));
    EXPECT_NE(germanManual, englishManual);

    InstallTranslations(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(ProgramManualHtml(), englishManual);
    EXPECT_TRUE(ProgramHelpText().startsWith(QStringLiteral("Usage: crosschart")));
}

// The menu's switches work whatever language their texts are in.
TEST_F(Language, FollowChangesSwitchesInGerman)
{
    InstallTranslations(QLocale(QLocale::German, QLocale::Germany));
    Open();
    QAction* follow = nullptr;
    for (QMenu* menu : Form().Window()->findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("Änderungen &folgen"))
                follow = action;
    ASSERT_NE(follow, nullptr);
    ASSERT_TRUE(Form().FollowingChanges());
    follow->trigger();
    EXPECT_FALSE(Form().FollowingChanges());
    follow->trigger();
    EXPECT_TRUE(Form().FollowingChanges());
}

}  // namespace

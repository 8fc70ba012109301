// SPDX-License-Identifier: MIT
#include "platform/chart/BarSeries.h"
#include "platform/chartui/editor/ChartEditor.h"
#include "platform/chartui/file/ChartExport.h"
#include "platform/chartui/file/ChartFile.h"
#include "platform/chartui/file/PrintPreview_p.h"
#include "platform/chartui/view/Chart.h"
#include "platform/core/Exception.h"
#include "platform/core/Stream.h"
#include "platform/forms/ProgramSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A chart with the look of the program's charts and two bar series.
class ChartOutputFixture : public ::testing::Test {
protected:
    // Builds a chart whose caption, palette, gradient, 3D flag and grid colour are all read back
    // by Fingerprint. The points and titles are awkward on purpose: a null value, a line break, an
    // apostrophe, a comma in a title and a very large number each have to survive a file format.
    void SetUp() override
    {
        RegisterChartFileClasses();
        // If the folder could not be made, the test body is skipped, but TearDown still runs and
        // finds Owner null.
        ASSERT_TRUE(Dir.isValid());
        Owner = new TComponent(nullptr);
        Chart = MakeChart("Chart1");
        Chart->SetColorPaletteIndex(13);
        Chart->Gradient()->SetVisible(true);
        Chart->Title()->SetCaption("Sales");
        Chart->SetView3D(false);
        Chart->LeftAxis()->Grid()->SetColor(RGBColor(169, 169, 169));
        First = AddBars("UPS", {{1000, "1/2/1995"}, {0.5, "1/3/1995"}, {250.25, "line\nbreak"}});
        // Point 1 keeps its label but counts as empty, which the CSV check sees as a blank cell
        // between two commas.
        First->SetNull(1, true);
        Second = AddBars("FedEx, Inc.", {{-3, "x"}, {1e15, "it's"}});
        Second->Marks()->SetStyle(smsValue);
        Second->SetBarWidthPercent(45);
        // Gives the second point an X other than its index, so the CSV has an X column for this
        // series.
        Second->XValues()->SetValue(1, 7.25);
    }
    void TearDown() override { FreeAndNil(Owner); }

    // The size of 400 by 260 is what the image, SVG and clipboard checks expect, so changing it
    // means changing them.
    TChart* MakeChart(const QString& Name)
    {
        auto* chart = new TChart(Owner);
        chart->SetName(Name);
        chart->SetBounds(0, 0, 400, 260);
        return chart;
    }
    // Adds to the fixture's own Chart, never to a copy made with MakeChart.
    TBarSeries* AddBars(const QString& Title, std::vector<std::pair<double, QString>> Points)
    {
        auto* s = static_cast<TBarSeries*>(Chart->AddSeries(TBarSeries::StaticClass()));
        s->SetTitle(Title);
        for (const auto& [v, l] : Points)
            s->Add(v, l);
        return s;
    }
    QString Path(const QString& Name) const { return Dir.filePath(Name); }

    QTemporaryDir Dir;
    TComponent* Owner = nullptr;
    TChart* Chart = nullptr;
    TBarSeries* First = nullptr;
    TBarSeries* Second = nullptr;
};

// Everything a chart file must bring back, as text, to compare two charts.
QString Fingerprint(TCustomChart& Chart)
{
    QStringList out;
    out << Chart.Title()->Caption() << QString::number(Chart.ColorPaletteIndex())
        << QString::number(Chart.Gradient()->Visible()) << QString::number(Chart.View3D())
        << QString::number(Chart.LeftAxis()->Grid()->Color());
    for (int i = 0; i < Chart.SeriesCount(); ++i) {
        TChartSeries* s = Chart.Series(i);
        out << s->ClassName() << s->Title() << QString::number(s->SeriesColor()) << QString::number(s->Active())
            << QString::number(s->Marks()->Style()) << QString::number(s->Count());
        // The bar width exists only on bar series, so other kinds leave it out.
        if (auto* b = dynamic_cast<TBarSeries*>(s))
            out << QString::number(b->BarWidthPercent());
        // Seventeen significant digits are enough to tell any two different doubles apart, so a
        // value that changed in its last bit shows up. Whether a point is null is not part of the
        // text, which is why tests ask IsNull separately.
        for (int p = 0; p < s->Count(); ++p)
            out << QString::number(s->XValue(p), 'g', 17) << QString::number(s->YValue(p), 'g', 17) << s->Labels()[p]
                << QString::number(s->ValueColor(p));
    }
    return out.join('|');
}

TEST_F(ChartOutputFixture, ChartFileReadsBackAnEqualChart)
{
    const QString file = Path("chart.cchart");
    SaveChartFile(*Chart, file);
    TChart* copy = MakeChart("Chart2");
    LoadChartFile(*copy, file);
    EXPECT_EQ(Fingerprint(*copy), Fingerprint(*Chart));
    // The file was written from Chart1, yet the chart that reads it keeps its own name.
    EXPECT_EQ(copy->Name(), "Chart2");
    EXPECT_TRUE(copy->Series(0)->IsNull(1));
    ASSERT_EQ(copy->SeriesCount(), 2);
    // The series read in belong to the owner of the chart they were read into, and are new objects
    // rather than the originals.
    EXPECT_EQ(copy->Series(0)->Owner(), Owner);
    EXPECT_NE(copy->Series(0), First);

    // Reading again replaces the series instead of adding to them.
    LoadChartFile(*copy, file);
    EXPECT_EQ(copy->SeriesCount(), 2);
    EXPECT_EQ(Fingerprint(*copy), Fingerprint(*Chart));
}

TEST_F(ChartOutputFixture, DamagedOrForeignFilesChangeNothing)
{
    const QString good = ChartFileText(*Chart);
    const QString before = Fingerprint(*Chart);
    // Together with the fingerprint this shows that a failed read leaves nothing behind: neither
    // changed values nor components it had created before it failed.
    const int components = Owner->ComponentCount();
    QString badPoints = good;
    const int brace = badPoints.indexOf('{');
    // Without a brace, indexOf would give -1 and the insertion would land at the start of the
    // text, so the case would no longer damage the points.
    ASSERT_GE(brace, 0);
    badPoints.insert(brace + 1, "00");
    // Each text breaks the reading in another way, from nothing at all to a file that is sound
    // except for one property name or its points. The replaced property name must occur in the
    // good text, or that case would hold a valid file and fail the check for an exception.
    const struct {
        const char* What;
        QString Text;
    } cases[] = {
        {"empty", ""},
        {"cut short", good.left(good.size() / 2)},
        {"a foreign design", "object Form1: TForm1\n  Caption = 'x'\nend\n"},
        {"an unknown class", "object ChartFile: TChartFile\n  object Chart1: TNoSuchChart\n  end\nend\n"},
        {"an unknown property", QString(good).replace("Title.Text.Strings", "Title.NoSuchThing.Strings")},
        {"damaged points", badPoints},
        {"no chart in it", "object ChartFile: TChartFile\nend\n"},
        {"plain junk", "\x01\x02garbage {{{ ''' )))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_THROW(ReadChartFileText(c.Text, *Chart), Exception);
        EXPECT_EQ(Fingerprint(*Chart), before);
        EXPECT_EQ(Owner->ComponentCount(), components);
    }
    // A file that cannot be opened raises the same exception type as one that cannot be read.
    EXPECT_THROW(LoadChartFile(*Chart, Path("missing.cchart")), Exception);
}

TEST_F(ChartOutputFixture, SeriesFedByASourceAreStoredWithThePointsTheyShowAndNoSource)
{
    // Starts without points of its own, so whatever it shows comes from the feeding series.
    auto* fed = AddBars("Fed", {});
    fed->SetDataSource(First);  // a series may feed another
    ASSERT_EQ(fed->DataSource(), First);
    // With no points the comparison below would prove nothing about them.
    ASSERT_GT(fed->Count(), 0);
    // A series a source made and marked to stay out of stored designs is part of what the
    // chart shows all the same.
    Second->SetDontSerialize(true);
    TChart* copy = MakeChart("Chart2");
    ReadChartFileText(ChartFileText(*Chart), *copy);
    ASSERT_EQ(copy->SeriesCount(), 3);
    EXPECT_EQ(Fingerprint(*copy), Fingerprint(*Chart));
    EXPECT_EQ(copy->Series(2)->Title(), "Fed");
    EXPECT_EQ(copy->Series(2)->Count(), fed->Count());
    // First's empty point 1 travels through the feeding series into the file and stays empty.
    EXPECT_TRUE(copy->Series(2)->IsNull(1));
    // The copy has the points as its own data and no longer depends on another series.
    EXPECT_EQ(copy->Series(2)->DataSource(), nullptr);
}

TEST_F(ChartOutputFixture, EveryExportWritesAFileItsReaderAccepts)
{
    struct Case {
        const char* Name;
        std::function<void(const QByteArray&, const QString&)> Check;
    };
    // Makes a check for one image format. The inner function keeps the Format pointer, which is
    // fine for the string literals passed in.
    auto image = [this](const char* Format) {
        return [this, Format](const QByteArray&, const QString& File) {
            QImageReader reader(File);
            EXPECT_EQ(reader.format(), QByteArray(Format));
            const QImage img = reader.read();
            // The bitmap has the panel's logical size times the pixel ratio: 400 by 260 at a ratio
            // of 1, 800 by 520 at 2.
            EXPECT_EQ(img.size(), (QSizeF(400, 260) * PanelPixelRatio(*Chart)).toSize());
        };
    };
    const Case cases[] = {
        {"chart.png", image("png")},
        {"chart.jpg", image("jpeg")},
        {"chart.bmp", image("bmp")},
        {"chart.svg",
         [](const QByteArray&, const QString& File) {
             QSvgRenderer svg(File);
             EXPECT_TRUE(svg.isValid());
             // The drawing keeps logical units, whatever the pixel ratio.
             EXPECT_EQ(svg.viewBox(), QRect(0, 0, 400, 260));
         }},
        {"chart.pdf", [](const QByteArray& Bytes, const QString&) { EXPECT_TRUE(Bytes.startsWith("%PDF")); }},
        {"chart.csv",
         [](const QByteArray& Bytes, const QString&) {
             const QStringList lines = QString::fromUtf8(Bytes).split("\r\n");
             ASSERT_GE(lines.size(), 4);
             // The comma in the second title forces quotes around each heading that contains it.
             // Only the second series has an X column, as only its X values were changed.
             EXPECT_EQ(lines[0], "#,Text,UPS Bar,\"FedEx, Inc. X\",\"FedEx, Inc. Bar\"");
             EXPECT_EQ(lines[1], "0,1/2/1995,1000,0,-3");
             // The cell after the label is blank because UPS is null at this point; 7.25 is the X
             // value set in the fixture.
             EXPECT_EQ(lines[2], "1,1/3/1995,,7.25,1E15");
             // The line break in the label becomes a space, so each point stays on one line. The
             // second series has only two points, so both of its cells are blank here.
             EXPECT_EQ(lines[3], "2,line break,250.25,,");
         }},
        {"chart.cchart", [](const QByteArray& Bytes,
                            const QString&) { EXPECT_TRUE(Bytes.startsWith("object ChartFile: TChartFile")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = Path(c.Name);
        // The file name's ending is the only thing that tells the function which format to write.
        SaveChartToFile(*Chart, file);
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // Checks get the raw bytes as well as the name, since the image and SVG readers open the
        // file themselves.
        c.Check(in.readAll(), file);
    }
    EXPECT_THROW(SaveChartToFile(*Chart, Path("chart.xyz")), Exception);
    // A folder that does not exist has to be reported both for a drawn format and, on the next
    // line, for a text one.
    EXPECT_THROW(SaveChartToFile(*Chart, Path("no/such/folder/chart.png")), Exception);
    EXPECT_THROW(SaveChartToFile(*Chart, Path("no/such/folder/chart.csv")), Exception);
    TChartSaveFormat format;
    // The ending is matched without regard to case, and .jpeg means the same as .jpg.
    EXPECT_TRUE(ChartSaveFormatOf("A.JPEG", format));
    EXPECT_EQ(format, csfJPEG);
    EXPECT_TRUE(ChartSaveFilter().startsWith("Chart file (*.cchart);;PNG image (*.png)"));
}

TEST_F(ChartOutputFixture, CopyLeavesABitmapAtTheScreensDensityAndTheDrawingAsSvg)
{
    // Emptied first, so that content left by an earlier test cannot satisfy the checks.
    QGuiApplication::clipboard()->clear();
    CopyPanelToClipboard(*Chart);
    // The run with QT_SCALE_FACTOR=2 sees a density of 2 here.
    const qreal ratio = PanelPixelRatio(*Chart);
    EXPECT_EQ(ratio,
              qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0);
    const QImage image = QGuiApplication::clipboard()->image();
    EXPECT_EQ(image.size(), (QSizeF(400, 260) * ratio).toSize());
    // Images in different pixel formats compare as unequal, so the rendered one is converted
    // before the comparison.
    EXPECT_EQ(image, RenderPanel(*Chart, QSize(), ratio).convertToFormat(QImage::Format_RGB32));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasFormat("image/svg+xml"));
    QSvgRenderer svg(data->data("image/svg+xml"));
    EXPECT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBox(), QRect(0, 0, 400, 260));

    // And the points, as the CSV export writes them: tab-separated text for spreadsheets
    // and editors, the CSV itself for whoever takes it.
    EXPECT_EQ(data->data("text/csv"), ChartPointsCsv(*Chart).toUtf8());
    const QStringList lines = data->text().split(u'\n');
    const QStringList csv = ChartPointsCsv(*Chart).split(QStringLiteral("\r\n"));
    // The line counts agree only because a line break inside a label has already been replaced; a
    // raw one would add a line here.
    ASSERT_EQ(lines.size(), csv.size());
    // With tabs as separators the comma in a title is harmless, so these headings carry no quotes,
    // unlike those in the CSV.
    EXPECT_EQ(lines[0].toStdString(), "#\tText\tUPS Bar\tFedEx, Inc. X\tFedEx, Inc. Bar");
    EXPECT_EQ(lines[1].toStdString(), "0\t1/2/1995\t1000\t0\t-3");
}

TEST_F(ChartOutputFixture, BitmapsAtADensityKeepTheLogicalSizeAndAreSharper)
{
    const QImage plain = RenderPanel(*Chart);
    const QImage dense = RenderPanel(*Chart, QSize(), 2.0);
    EXPECT_EQ(plain.size(), QSize(400, 260));
    EXPECT_EQ(dense.size(), QSize(800, 520));
    EXPECT_EQ(dense.devicePixelRatio(), 2.0);
    EXPECT_EQ(dense.deviceIndependentSize(), QSizeF(400, 260));
    // 192 dots per inch: a viewer shows it as large as the plain one.
    EXPECT_NEAR(dense.dotsPerMeterX() * 0.0254, 192.0, 0.5);
    // Qt stores whole dots per metre, and 96 dots per inch is about 3779.5 of them, so the result
    // can be off by a fraction.
    EXPECT_NEAR(plain.dotsPerMeterX() * 0.0254, 96.0, 0.5);
    // The same chart, not a blown-up copy: scaled down it is close to the plain one.
    const QImage down = dense.scaled(plain.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(plain.format());
    // Counts the pixels whose grey value differs by more than 96 of 255. Smaller differences are
    // expected where edges and text are smoothed.
    int far = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            far += qAbs(qGray(plain.pixel(x, y)) - qGray(down.pixel(x, y))) > 96 ? 1 : 0;
    // At most one pixel in fifty may differ that much: fewer than 2080 of the 104000.
    EXPECT_LT(far, plain.width() * plain.height() / 50);
}

TEST_F(ChartOutputFixture, CsvWritesNumbersWithAtMostFifteenDigits)
{
    double sum = 0;
    for (double part : {100000.1, 79111.1, 200000.0})
        sum += part;
    // Guards the test itself: if the sum came out as exactly 379111.2, rounding to fifteen digits
    // would have nothing to hide.
    ASSERT_NE(QString::number(sum, 'g', 17), "379111.2") << "the sum is exact; the case shows nothing";
    struct TCase {
        double Value;
        const char* Text;
    };
    // The values cover rounding error that has to vanish, as in 0.1 + 0.2, a fraction cut at
    // fifteen digits, and both ends where the exponent form appears. 123456789012345678 has
    // eighteen digits and is rounded to 1.23456789012346E17.
    const TCase cases[] = {
        {sum, "379111.2"},  {0.1 + 0.2, "0.3"}, {1.0 / 3.0, "0.333333333333333"},
        {-2.5, "-2.5"},     {1e15, "1E15"},     {123456789012345678.0, "1.23456789012346E17"},
        {1.5e-7, "1.5E-7"}, {0, "0"},
    };
    // Added last, so its values stand in the last column, which is the one read below.
    auto* series = AddBars("Sums", {});
    for (const TCase& c : cases)
        series->Add(c.Value, "x");
    const QStringList lines = ChartPointsCsv(*Chart).split("\r\n");
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Text);
        ASSERT_GT(lines.size(), qsizetype(i) + 1);
        EXPECT_EQ(lines[qsizetype(i) + 1].section(',', -1), QString::fromLatin1(cases[i].Text));
    }
}

TEST_F(ChartOutputFixture, TheSaveFolderAndTheEditorsPlaceAreRememberedInTheUsersSettings)
{
    // The settings are redirected into the temporary folder, so the test neither reads nor changes
    // those of the user running it. The old value is put back at the end.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", Dir.filePath("config").toUtf8());
    EXPECT_EQ(ProgramSettingsFile(), Dir.filePath("config/crosschart/settings.ini"));
    // With no folder remembered yet, the proposal is the chart's name alone, without a path.
    EXPECT_EQ(ProposedSaveFileName(*Chart), "Chart1.cchart");
    // The folder has to exist, since a remembered folder that does not is left out of the
    // proposal.
    ASSERT_TRUE(QDir(Dir.path()).mkpath("exports"));
    RememberSaveFolder(Dir.filePath("exports"));
    EXPECT_EQ(ProposedSaveFileName(*Chart), Dir.filePath("exports/Chart1.cchart"));
    // A folder that has gone since is not proposed.
    RememberSaveFolder(Dir.filePath("gone"));
    EXPECT_EQ(ProposedSaveFileName(*Chart), "Chart1.cchart");

    // The editor, moved and resized by the user, opens there again the next time.
    QRect seen;
    // ShowChartEditor blocks until the dialog closes, so this must be called before it. The zero
    // timer then fires inside the dialog's own event loop, notes the geometry and closes the
    // dialog.
    auto closeEditor = [&seen](bool Resize) {
        QTimer::singleShot(0, [&seen, Resize] {
            QWidget* editor = QApplication::activeModalWidget();
            ASSERT_NE(editor, nullptr);
            // Recorded before any resizing, so the second opening shows what was remembered from
            // the first: 700 by 520.
            seen = editor->geometry();
            if (Resize)
                editor->setGeometry(QRect(40, 50, 700, 520));
            // Rejecting the dialog must still store its place.
            static_cast<QDialog*>(editor)->reject();
        });
    };
    closeEditor(true);
    ShowChartEditor(*Chart);
    closeEditor(false);
    ShowChartEditor(*Chart);
    EXPECT_EQ(seen.size(), QSize(700, 520));
    EXPECT_TRUE(QFileInfo::exists(ProgramSettingsFile()));
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST_F(ChartOutputFixture, PrintDrawsThePanelOnThePage)
{
    QPrinter printer(QPrinter::ScreenResolution);
    // PDF output to a file lets the test run on a machine without a printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Path("print.pdf"));
    PrintPanel(*Chart, printer);
    QFile in(Path("print.pdf"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_TRUE(in.readAll().startsWith("%PDF"));
}

TEST_F(ChartOutputFixture, EditorChangesShowAtOnce)
{
    TChartEditor editor(*Chart);
    // Replaces the colour dialog with a fixed answer, so the click on the colour button further
    // down returns at once.
    editor.PickColor = [](const QColor&, QWidget*) { return QColor(10, 20, 30); };
    EXPECT_EQ(editor.TitleEdit()->text(), "Sales");
    EXPECT_FALSE(editor.View3DCheck()->isChecked());
    ASSERT_EQ(editor.SeriesList()->count(), 2);
    EXPECT_EQ(editor.SeriesList()->item(1)->text(), "FedEx, Inc.");

    editor.TitleEdit()->setText("");
    // setText does not emit textEdited, which Qt reserves for the user's typing. The signal is
    // therefore emitted by hand, with the text the user would have entered.
    editor.TitleEdit()->textEdited("Revenue");
    EXPECT_EQ(Chart->Title()->Caption(), "Revenue");
    editor.View3DCheck()->setChecked(true);
    EXPECT_TRUE(Chart->View3D());
    editor.LegendCheck()->setChecked(false);
    EXPECT_FALSE(Chart->Legend()->Visible());
    editor.GradientCheck()->setChecked(false);
    EXPECT_FALSE(Chart->Gradient()->Visible());
    editor.WallsCheck()->setChecked(false);
    // One check box switches the back wall and the left wall together.
    EXPECT_FALSE(Chart->BackWall()->Visible());
    EXPECT_FALSE(Chart->LeftWall()->Visible());
    editor.PaletteCombo()->setCurrentIndex(2);
    EXPECT_EQ(Chart->ColorPaletteIndex(), 2);

    editor.SelectSeries(1);
    EXPECT_EQ(editor.SelectedSeries(), Second);
    // The controls are filled from the newly selected series: 45 and smsValue were set on Second
    // in the fixture.
    EXPECT_EQ(editor.BarWidthSpin()->value(), 45);
    // The combo's index is the numeric value of the mark style, so its entries must stay in the
    // order of that enum.
    EXPECT_EQ(editor.MarksStyleCombo()->currentIndex(), int(smsValue));
    editor.SeriesActiveCheck()->setChecked(false);
    EXPECT_FALSE(Second->Active());
    editor.SeriesTitleEdit()->textEdited("DHL");
    EXPECT_EQ(Second->Title(), "DHL");
    // The row's text follows the new title without the list being opened again.
    EXPECT_EQ(editor.SeriesList()->item(1)->text(), "DHL");
    editor.MarksVisibleCheck()->setChecked(false);
    EXPECT_FALSE(Second->Marks()->Visible());
    editor.MarksStyleCombo()->setCurrentIndex(int(smsLabel));
    EXPECT_EQ(Second->Marks()->Style(), smsLabel);
    editor.BarWidthSpin()->setValue(90);
    EXPECT_EQ(Second->BarWidthPercent(), 90);
    editor.SeriesColorButton()->click();
    EXPECT_EQ(Second->SeriesColor(), RGBColor(10, 20, 30));
    // The first series kept its own settings.
    EXPECT_TRUE(First->Active());
    // The fixture sets no bar width on First, so 70 is the value it started with.
    EXPECT_EQ(First->BarWidthPercent(), 70);
}

TEST_F(ChartOutputFixture, EditorShowsRegisteredSeriesPages)
{
    // Static because the registered factory stays in place after this test ends and would
    // otherwise refer to a dead local.
    static int made = 0;
    RegisterChartEditorSeriesPage({[] { return QStringLiteral("Data Source"); },
                                   [](TChartSeries&, QWidget* parent) {
                                       ++made;
                                       return new QWidget(parent);
                                   }});
    TChartEditor editor(*Chart);
    // The built-in Format page comes first and the registered one after it.
    ASSERT_EQ(editor.SeriesPages()->count(), 2);
    EXPECT_EQ(editor.SeriesPages()->tabText(0), "Format");
    EXPECT_EQ(editor.SeriesPages()->tabText(1), "Data Source");
    editor.SelectSeries(1);
    EXPECT_EQ(editor.SeriesPages()->count(), 2);
    // A page belongs to one series: one was made at opening and another when the second series was
    // selected. The tab count stays at 2, so the old page was replaced rather than kept.
    EXPECT_EQ(made, 2);
}

}  // namespace

namespace {

TEST_F(ChartOutputFixture, APanelWithNeitherViewNorWidgetCannotBeDrawn)
{
    // A bare TCustomChart rather than a TChart, so nothing is there to draw it.
    auto* model = new TCustomChart(Owner);
    model->SetName("Bare");
    try {
        SaveChartToFile(*model, Path("bare.png"));
        // Reached only if no exception came, and it ends the test there.
        FAIL() << "drawn without a view";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Bare cannot be drawn");
    }
    // The failed export must not leave an empty or partial file behind.
    EXPECT_FALSE(QFile::exists(Path("bare.png")));
    // Its points and its chart file need no drawing.
    SaveChartToFile(*model, Path("bare.csv"));
    SaveChartToFile(*model, Path("bare.cchart"));
    EXPECT_TRUE(QFile::exists(Path("bare.csv")));
}

}  // namespace

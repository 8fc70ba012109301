// SPDX-License-Identifier: MIT
#include "platform/chart/BarSeries.h"
#include "platform/chart/CustomChart.h"
#include "platform/core/Exception.h"
#include "sources/CsvReader.h"
#include "sources/SpreadsheetSource.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <vector>

namespace {

// Checks the path from delimited text to chart points: ParseCsv alone on strings first, then a
// spreadsheet source that reads real files into a bar series. The fixture builds a new component
// tree and temporary directory for each test, and Write makes the input files there. A load starts
// once the source is both active and attached to the series, in either order. The tests then look
// at the points, the messages and the Active state it leaves.
TEST(CsvReader, SplitsRecordsTheWaySpreadsheetsWriteThem)
{
    // Lines holds the line, counted from 1, on which each record starts, not the record's number.
    struct TCase {
        const char* Name;
        QString Text;
        std::vector<QStringList> Fields;
        std::vector<int> Lines;
    };
    const std::vector<TCase> cases = {
        {"plain", "a,1\nb,2\n", {{"a", "1"}, {"b", "2"}}, {1, 2}},
        {"no final line break", "a,1\nb,2", {{"a", "1"}, {"b", "2"}}, {1, 2}},
        {"CR LF and blank lines", "a,1\r\n\r\nb,2\r\n", {{"a", "1"}, {"b", "2"}}, {1, 3}},
        {"quoted delimiter and quotes", "\"x, \"\"y\"\"\",3\n", {{"x, \"y\"", "3"}}, {1}},
        {"line break inside quotes", "\"two\nlines\",4\nc,5\n", {{"two\nlines", "4"}, {"c", "5"}}, {1, 3}},
        {"empty fields", ",\na,,\n", {{"", ""}, {"a", "", ""}}, {1, 2}},
        {"nothing", "", {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<TCsvRecord> records = ParseCsv(c.Text);
        ASSERT_EQ(records.size(), c.Fields.size());
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].Fields, c.Fields[i]);
            EXPECT_EQ(records[i].Line, c.Lines[i]);
        }
    }
    EXPECT_EQ(ParseCsv("a;1;x\n", u';').at(0).Fields, (QStringList{"a", "1", "x"}));
    try {
        ParseCsv("a,1\n\"open,2\n");
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Line 2: a quoted field is not closed");
    }
}

class SpreadsheetSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Root = new TComponent(nullptr);
        auto* chart = new TCustomChart(Root);
        Series = new TBarSeries(Root);
        Series->SetParentChart(chart);
        Source = new TSpreadsheetSource(Root);
    }
    // Chart, series and source are all made with Root as their owner, so freeing it takes them
    // along; the temporary directory removes itself with the fixture.
    void TearDown() override { Root->Free(); }

    // Returns the full path. The file is closed, and so flushed, when f goes out of scope, before
    // a source opens it; a name used before gets its content replaced.
    QString Write(const QString& Name, const QByteArray& Content)
    {
        const QString path = Dir.filePath(Name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Content);
        return path;
    }

    QTemporaryDir Dir;
    TComponent* Root = nullptr;
    TBarSeries* Series = nullptr;
    TSpreadsheetSource* Source = nullptr;
};

TEST_F(SpreadsheetSourceTest, LoadsLabelValueRowsWithHeadingAndNulls)
{
    // The first row is a heading and makes no point, the empty cell after Tue makes a null, and
    // the third field of the last row is left out: four lines, three points.
    Source->SetFileName(Write("sales.csv", "Day,Amount\nMon,1.5\nTue,\n\"Wed, late\",-2,ignored\n"));
    Source->SetActive(true);
    Series->SetDataSource(Source);
    ASSERT_EQ(Series->Count(), 3);
    EXPECT_EQ(Series->Labels()[0], "Mon");
    EXPECT_EQ(Series->YValue(0), 1.5);
    EXPECT_TRUE(Series->IsNull(1));
    EXPECT_EQ(Series->Labels()[2], "Wed, late");
    EXPECT_EQ(Series->YValue(2), -2);
    EXPECT_FALSE(Series->IsUpdating());
}

TEST_F(SpreadsheetSourceTest, BadInputRaisesAndKeepsThePoints)
{
    Source->SetFileName(Write("good.csv", "a,1\nb,2\n"));
    Series->SetDataSource(Source);
    Source->Open();
    ASSERT_EQ(Series->Count(), 2);

    struct TCase {
        const char* Name;
        QString FileName;
        QString Message;
    };
    const QString bad = Write("bad.csv", "a,1\nb,lots\n");
    const QString notFinite = Write("notfinite.csv", "a,1\nb,-inf\n");
    const QString missing = Dir.filePath("missing.csv");
    // Neither a FIFO nor a device is read (either would never end).
    const QString fifo = Dir.filePath("points.fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const std::vector<TCase> cases = {
        {"not a number", bad, bad + ", line 2: 'lots' is not a valid floating point value"},
        {"not a finite number", notFinite, notFinite + ", line 2: '-inf' is not a valid floating point value"},
        {"missing file", missing, "Cannot open file \"" + missing + "\": No such file or directory"},
        {"a FIFO", fifo, "Cannot open file \"" + fifo + "\": not a regular file"},
        {"a device", "/dev/zero", "Cannot open file \"/dev/zero\": not a regular file"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The previous case leaves the source closed and on a bad file name, so each one begins by
        // loading the good file again.
        Source->SetFileName(Dir.filePath("good.csv"));
        Source->Open();
        ASSERT_EQ(Series->Count(), 2);
        // A new file name closes the source, and that close would empty the series. Keeping the
        // data over this one step means that the two points found afterwards show what the failed
        // load itself left alone.
        Source->KeepDataOnClose = true;
        Source->SetFileName(c.FileName);
        Source->KeepDataOnClose = false;
        try {
            Source->Open();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        EXPECT_FALSE(Source->Active());
        EXPECT_EQ(Series->Count(), 2);
        EXPECT_EQ(Series->Labels()[1], "b");
        EXPECT_FALSE(Series->IsUpdating());
    }
}

TEST_F(SpreadsheetSourceTest, ChangingTheFileClosesTheSource)
{
    Source->SetFileName(Write("one.csv", "a,1\n"));
    Series->SetDataSource(Source);
    Source->Open();
    ASSERT_EQ(Series->Count(), 1);
    // Setting the name it already has is no change, so the source stays active.
    Source->SetFileName(Source->FileName());
    EXPECT_TRUE(Source->Active());
    Source->SetFileName(Write("two.csv", "a,1\nb,2\n"));
    EXPECT_FALSE(Source->Active());
    // Here KeepDataOnClose is not set, so the close caused by the new name also removes the
    // points.
    EXPECT_EQ(Series->Count(), 0);
    Source->Open();
    EXPECT_EQ(Series->Count(), 2);
}

TEST_F(SpreadsheetSourceTest, NumbersInTheCNotationOrTheLocalesWithoutGrouping)
{
    struct TCase {
        const char* Name;
        QLocale Locale;
        QChar Delimiter;
        QByteArray Cell;
        std::optional<double> Value;  // none: the load fails
    };
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    // The quotes keep 1,5 in one field under a comma delimiter, so it is the number conversion
    // that refuses it and not the splitting. The German cases use a semicolon, which leaves the
    // comma free as decimal sign.
    const std::vector<TCase> cases = {
        {"C notation", us, u',', "1.5", 1.5},
        {"exponent", us, u',', "2e3", 2000},
        {"blanks around", us, u',', " 7 ", 7},
        {"comma under a point locale", us, u',', "\"1,5\"", std::nullopt},
        {"grouping", us, u',', "\"1,234.5\"", std::nullopt},
        {"comma under a comma locale", de, u';', "1,5", 1.5},
        {"C notation under a comma locale", de, u';', "1.5", 1.5},
        {"grouping under a comma locale", de, u';', "1.234,5", std::nullopt},
    };
    // A default-constructed QLocale takes the current default, which is process-wide and is put
    // back at the end.
    const QLocale saved;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QLocale::setDefault(c.Locale);
        Series->SetDataSource(nullptr);
        Source->SetDelimiter(c.Delimiter);
        // The 0 in row x is a number under both locales, so that row is a point and not a heading,
        // and the cell under test is point 1.
        Source->SetFileName(
            Write("n.csv", QByteArray("x") + c.Delimiter.toLatin1() + "0\ny" + c.Delimiter.toLatin1() + c.Cell + "\n"));
        Series->SetDataSource(Source);
        if (c.Value) {
            Source->Open();
            ASSERT_EQ(Series->Count(), 2);
            EXPECT_DOUBLE_EQ(Series->YValue(1), *c.Value);
        } else {
            EXPECT_THROW(Source->Open(), EConvertError);
            EXPECT_FALSE(Source->Active());
        }
        Source->Close();
    }
    QLocale::setDefault(saved);
}

}  // namespace

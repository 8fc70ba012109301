// SPDX-License-Identifier: MIT
#include "FaultWorld.h"

#include "series/SeriesDetail.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

// Sets up the orders database, its alias and the chart pipeline for the fault tests, and checks
// the state a load leaves. SetUp prepares the folder, the alias and an empty chart; Table, Source
// and Parent stay null until MakePipeline, which has to run before the helpers that open, check or
// read them. The alias variable belongs to the whole process, so this scope keeps its former value
// and puts it back when destroyed.
TAliasesScope::TAliasesScope(const QString& File)
{
    if (qEnvironmentVariableIsSet("CROSSCHART_ALIASES"))
        FFormer = qgetenv("CROSSCHART_ALIASES");
    qputenv("CROSSCHART_ALIASES", File.toUtf8());
}

TAliasesScope::~TAliasesScope()
{
    // An empty optional means the variable was not set at all, which differs from being set to an
    // empty text.
    if (FFormer)
        qputenv("CROSSCHART_ALIASES", *FFormer);
    else
        qunsetenv("CROSSCHART_ALIASES");
}

void RunSqlite(const QString& File, const QByteArray& Sql)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open(File.toUtf8().constData(), &db);
    ASSERT_EQ(rc, SQLITE_OK) << sqlite3_errstr(rc);
    char* error = nullptr;
    const int run = sqlite3_exec(db, Sql.constData(), nullptr, nullptr, &error);
    // The text is copied before SQLite frees it, and the database is closed before the assertion,
    // which returns from this function when it fails.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(run, SQLITE_OK) << message << "\n" << Sql.toStdString();
}

QByteArray DatabaseFingerprint(const QString& File)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal")}) {
        QFile file(File + suffix);
        // Hashing the suffix too ties the bytes to their file: the same content in the journal
        // instead of the WAL gives another hash.
        hash.addData(suffix.toUtf8());
        // The marker keeps a missing file apart from an empty one.
        if (QFileInfo(file).isFile() && file.open(QIODevice::ReadOnly))
            hash.addData(file.readAll());
        else
            hash.addData(QByteArrayView("<missing>"));
    }
    return hash.result().toHex();
}

QByteArray OrdersTableSql(const QStringList& ValuesRows, const QString& ValueType, const QString& LabelType)
{
    QString sql = QStringLiteral(
                      "CREATE TABLE orders (OrderNo INTEGER PRIMARY KEY, ShipVIA TEXT, SaleDate %1, "
                      "AmountPaid %2);\n")
                      .arg(LabelType, ValueType);
    // Keys follow the list order from 1, so a test can reach its third row as OrderNo 3.
    int orderNo = 1;
    // The row is filled in last, so a percent sign in its SQL is not taken for a placeholder.
    for (const QString& row : ValuesRows)
        sql += QStringLiteral("INSERT INTO orders VALUES (%1, %2);\n").arg(orderNo++).arg(row);
    return sql.toUtf8();
}

void FaultWorld::SetUp()
{
    // SetUp runs for each test, so both registrations must bear being repeated in one process.
    RegisterSeriesDetail();
    RegisterCrossTabSource();
    ASSERT_TRUE(Folder.isValid());
    OrdersFile = FolderPath(QStringLiteral("orders.db"));
    AliasesFile = FolderPath(QStringLiteral("aliases.ini"));
    PointAliasAt(OrdersFile);
    AliasesVariable.emplace(AliasesFile);
    Form = new TComponent(nullptr);
    Chart = new TChart(Form);
    Chart->SetWidth(569);
    Chart->SetHeight(359);
}

void FaultWorld::TearDown()
{
    // The form goes first, so that its components are freed while the alias variable still points
    // at this test's file.
    FreeAndNil(Form);
    AliasesVariable.reset();
}

QString FaultWorld::FolderPath(const QString& Name) const
{
    return QDir(Folder.path()).filePath(Name);
}

void FaultWorld::PointAliasAt(const QString& File)
{
    WriteAliases(QStringLiteral("[%1]\ndriver=sqlite\ndatabase=%2\n").arg(QLatin1String(Alias), File).toUtf8());
}

void FaultWorld::WriteAliases(const QByteArray& Text)
{
    QFile file(AliasesFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(Text);
}

void FaultWorld::MakeOrders(const QStringList& ValuesRows, const QString& ValueType, const QString& LabelType)
{
    // RunSqlite opens an existing file as it is, and CREATE TABLE would fail on a second call.
    QFile::remove(OrdersFile);
    RunSqlite(OrdersFile, OrdersTableSql(ValuesRows, ValueType, LabelType));
}

void FaultWorld::MakePipeline()
{
    // The table stays closed and the source inactive and unattached, so a test can still change
    // the formula or choose the step that loads.
    Table = new TTable(Form);
    Table->SetDatabaseName(QLatin1String(Alias));
    Table->SetTableName(QStringLiteral("orders"));
    Source = new TDBCrossTabSource(Form);
    Source->SetGroupField(QStringLiteral("ShipVIA"));
    Source->SetLabelField(QStringLiteral("SaleDate"));
    Source->SetValueField(QStringLiteral("AmountPaid"));
    Source->SetDataSet(Table);
    Parent = static_cast<TBarSeries*>(Chart->AddSeries(TBarSeries::StaticClass()));
}

void FaultWorld::OpenAndAttach()
{
    Table->Open();
    Source->SetActive(true);
    // Attaching an active source starts the load, so a bad value throws here and not from
    // SetActive.
    Parent->SetDataSource(Source);
}

qint64 FaultWorld::CurrentOrderNo() const
{
    return Table->FieldByName(QStringLiteral("OrderNo"))->AsInteger();
}

// The caller reads OrderNoBefore ahead of the load, because the walk moves the table's cursor and
// has to bring it back even when it fails.
void FaultWorld::ExpectConsistentAfterFailedLoad(qint64 OrderNoBefore)
{
    EXPECT_TRUE(Table->Active());
    EXPECT_EQ(Table->State(), dsBrowse);
    EXPECT_EQ(CurrentOrderNo(), OrderNoBefore);
    EXPECT_FALSE(Table->ControlsDisabled());
    EXPECT_FALSE(Source->IsLoading());
    EXPECT_FALSE(Source->Active());
    EXPECT_FALSE(Parent->Active());
    // Every series the failed load left is a whole series of the chart.
    for (TChartSeries* s : Chart->SeriesList())
        EXPECT_EQ(s->ParentChart(), Chart);
}

std::map<QString, double> RowNumberedTotals(int Rows)
{
    static const char* const groups[] = {"FedEx", "UPS", "DHL"};
    std::map<QString, double> totals;
    // With four rows, UPS gets 1 + 4 = 5, DHL 2 and FedEx 3; row 100 adds 0.
    for (int i = 1; i <= Rows; ++i)
        totals[QString::fromLatin1(groups[i % 3])] += i % 100;
    return totals;
}

std::map<QString, double> FaultWorld::LoadedTotals() const
{
    std::map<QString, double> totals;
    const TSeriesDetail& detail = DetailOf(*Parent);
    // Point i of Parent holds the total of group series i, so one index serves both; of groups
    // with equal titles the last one stays.
    for (int i = 0; i < detail.Count(); ++i)
        totals[detail[i]->Title()] = Parent->MandatoryValueList()->Value(i);
    return totals;
}

QStringList FaultWorld::GroupTitles() const
{
    QStringList titles;
    for (TChartSeries* s : DetailOf(*Parent))
        titles << s->Title();
    return titles;
}

void FaultWorld::Draw()
{
    // The picture itself is not compared, only that drawing ends with an image.
    const QImage image = Chart->Render();
    EXPECT_FALSE(image.isNull());
}

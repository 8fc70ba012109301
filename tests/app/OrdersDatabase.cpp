// SPDX-License-Identifier: MIT
#include "OrdersDatabase.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <stdexcept>

namespace {

// Writes order rows to a new SQLite file and makes the program find it through an aliases file
// named in the environment. The constructor creates the table, fills it in one transaction, writes
// the aliases and changes the environment last, so a failure on the way leaves the environment as
// it was. The destructor puts the old value back if the variable still names this object's file.
// SQL errors here are thrown as exceptions.
void Exec(sqlite3* Db, const QString& Sql)
{
    char* Error = nullptr;
    if (sqlite3_exec(Db, Sql.toUtf8().constData(), nullptr, nullptr, &Error) != SQLITE_OK) {
        const std::string Message = Error ? Error : "unknown error";
        sqlite3_free(Error);
        throw std::runtime_error("fixture database: " + Message);
    }
}

// Any name but the two tested gets the text type. SQLite does not enforce the length 7, and a date
// such as "1994-12-05 00:00:00" stays text in a DATETIME column because it does not read as a
// number.
QString DeclaredType(const QString& Column)
{
    if (Column == QLatin1String("SaleDate"))
        return QStringLiteral("DATETIME");
    if (Column == QLatin1String("AmountPaid"))
        return QStringLiteral("CURRENCY");
    return QStringLiteral("VARCHAR(7)");
}

}  // namespace

TOrdersDatabase::TOrdersDatabase(const std::vector<TOrderRow>& Rows, const QStringList& Columns, const QString& Table)
{
    if (!FFolder.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    FFile = FFolder.filePath(QStringLiteral("orders.db"));
    FAliases = FFolder.filePath(QStringLiteral("aliases.ini"));

    // Closed on every path, also when sqlite3_open fails (it may still have made a handle).
    sqlite3* Db = nullptr;
    const int OpenRc = sqlite3_open(FFile.toUtf8().constData(), &Db);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> Closer(Db, &sqlite3_close);
    if (OpenRc != SQLITE_OK)
        throw std::runtime_error("cannot create the fixture database");
    // OrderNo is never inserted, so SQLite numbers the rows 1, 2, 3 and so on in the order of
    // Rows.
    QStringList Defs{QStringLiteral("OrderNo INTEGER PRIMARY KEY")};
    for (const QString& Column : Columns)
        Defs << Column + QLatin1Char(' ') + DeclaredType(Column);
    Exec(Db, QStringLiteral("CREATE TABLE %1 (%2)").arg(Table, Defs.join(QStringLiteral(", "))));
    sqlite3_stmt* Insert = nullptr;
    QStringList Marks;
    // One mark per column; the default columns give "INSERT INTO orders (ShipVIA, SaleDate,
    // AmountPaid) VALUES (?, ?, ?)".
    for (int i = 0; i < Columns.size(); ++i)
        Marks << QStringLiteral("?");
    const QString Sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(Table, Columns.join(QStringLiteral(", ")), Marks.join(QStringLiteral(", ")));
    const int PrepareRc = sqlite3_prepare_v2(Db, Sql.toUtf8().constData(), -1, &Insert, nullptr);
    // Declared after Closer and so destroyed before it: sqlite3_close refuses to close a database
    // that still has an open statement.
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> Finalizer(Insert, &sqlite3_finalize);
    if (PrepareRc != SQLITE_OK)
        throw std::runtime_error("fixture database: cannot prepare the insert");
    // One transaction: thousands of rows are written in a moment, not one sync each.
    Exec(Db, QStringLiteral("BEGIN"));
    for (const TOrderRow& Row : Rows) {
        for (int i = 0; i < Columns.size(); ++i) {
            const QString& Column = Columns[i];
            if (Column == QLatin1String("AmountPaid")) {
                // SQLite counts parameters from 1, the column list from 0.
                sqlite3_bind_double(Insert, i + 1, Row.AmountPaid);
            } else {
                const QByteArray Text = (Column == QLatin1String("SaleDate") ? Row.SaleDate : Row.ShipVIA).toUtf8();
                // Text dies at the end of this block, before the step below runs, so SQLite must
                // take its own copy (SQLITE_TRANSIENT).
                sqlite3_bind_text(Insert, i + 1, Text.constData(), static_cast<int>(Text.size()), SQLITE_TRANSIENT);
            }
        }
        const int Rc = sqlite3_step(Insert);
        // Reset before the result is checked, so the statement is ready for the next row; the new
        // bindings replace the old ones.
        sqlite3_reset(Insert);
        if (Rc != SQLITE_DONE)
            throw std::runtime_error("fixture database: insert failed");
    }
    Exec(Db, QStringLiteral("COMMIT"));

    // qgetenv gives an empty value both for an unset variable and for an empty one, so the
    // difference is kept apart.
    FHadAliases = qEnvironmentVariableIsSet("CROSSCHART_ALIASES");
    FOldAliases = qgetenv("CROSSCHART_ALIASES");
    PointAliasAt(FFile);
    qputenv("CROSSCHART_ALIASES", FAliases.toUtf8());
}

TOrdersDatabase::~TOrdersDatabase()
{
    // A database made after this one points the aliases at its own file: it keeps them.
    if (qgetenv("CROSSCHART_ALIASES") != FAliases.toUtf8())
        return;
    if (FHadAliases)
        qputenv("CROSSCHART_ALIASES", FOldAliases);
    else
        qunsetenv("CROSSCHART_ALIASES");
}

void TOrdersDatabase::PointAliasAt(const QString& DatabaseFile)
{
    // An absolute path, so the alias does not depend on the working directory of whoever reads it.
    WriteAliases("[SALESDEMO]\ndriver=sqlite\ndatabase=" +
                 QDir::cleanPath(QFileInfo(DatabaseFile).absoluteFilePath()).toUtf8() + "\n");
}

void TOrdersDatabase::WriteAliases(const QByteArray& Text)
{
    // The file is flushed and closed when Aliases goes out of scope, so readers see the full text
    // once this returns.
    QFile Aliases(FAliases);
    if (!Aliases.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) ||
        Aliases.write(Text) != Text.size())
        throw std::runtime_error("cannot write the aliases file");
}

std::vector<TOrderRow> StandardOrders()
{
    // The order of the rows matters. DHL's 2000 comes before its 100 though it is dated a day
    // later, so the 100 must land in the earlier date's place. FedEx's 0 is a real amount, unlike
    // a date without an order.
    return {
        {QStringLiteral("UPS"), QStringLiteral("1993-06-01 00:00:00"), 500},
        {QStringLiteral("UPS"), QStringLiteral("1994-12-05 00:00:00"), 1234.5},
        {QStringLiteral("DHL"), QStringLiteral("1994-12-06 00:00:00"), 2000},
        {QStringLiteral("UPS"), QStringLiteral("1994-12-06 00:00:00"), 250},
        {QStringLiteral("FedEx"), QStringLiteral("1994-12-07 00:00:00"), 0},
        {QStringLiteral("DHL"), QStringLiteral("1994-12-05 00:00:00"), 100},
        {QStringLiteral("UPS"), QStringLiteral("1994-06-15 00:00:00"), 75},
    };
}

// SPDX-License-Identifier: MIT
// Filters: any text either compiles or raises the database layer's error, and what
// compiles is a condition the engine accepts, with every literal bound as a parameter and
// no text of the filter in the SQL.
#include "FilterFuzzInput.h"

#include "platform/core/Exception.h"
#include "platform/data/Alias.h"
#include "platform/data/DBError.h"
#include "platform/data/Engine.h"
#include "platform/data/FilterCompiler.h"

#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

namespace {

// One column of every kind a filter can meet, in a small table the compiled conditions
// run against.
const char* const TableSql =
    "CREATE TABLE orders (OrderNo INTEGER PRIMARY KEY, ShipVIA VARCHAR(20), SaleDate DATETIME, "
    "ShipDate DATE, ShipTime TIME, AmountPaid CURRENCY, Weight FLOAT, Paid BOOLEAN, "
    "\"Sale Date\" DATE, Notes BLOB);"
    "INSERT INTO orders VALUES (1, 'UPS', '1994-12-05 00:00:00', '1994-12-06', '10:30:00', 1234.5, 2.5, 1,"
    " '1994-12-05', x'00');"
    "INSERT INTO orders VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"
    "INSERT INTO orders VALUES (3, 'dhl*', 'not a date', '12/01/1994', 'noon', 'text', 'x', 'yes', '', 'b');";

struct TFilterTarget {
    QTemporaryDir Folder;
    std::unique_ptr<TEngineConnection> Connection;
    std::vector<TFilterColumn> Columns;

    TFilterTarget()
    {
        const QString file = QDir(Folder.path()).filePath(QStringLiteral("filter.db"));
        sqlite3* db = nullptr;
        if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK ||
            sqlite3_exec(db, TableSql, nullptr, nullptr, nullptr) != SQLITE_OK)
            FuzzFailure("the filter table is made", QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_close(db);
        TDatabaseAlias alias;
        alias.Name = QStringLiteral("FUZZ");
        alias.Database = file;
        Connection = ConnectDatabase(alias);
        for (const TEngineColumn& c : Connection->Columns(QStringLiteral("orders")))
            Columns.push_back({c.Name, c.Type});
    }
};

TFilterTarget& Target()
{
    static TFilterTarget target;
    return target;
}

// The SQL of a compiled filter may hold the dialect's own fragments and the quoted column
// names, nothing else in quotes, and one "?" per parameter.
void CheckSql(const TCompiledFilter& Compiled, const QString& Filter)
{
    QString sql = Compiled.Sql;
    for (const TFilterColumn& c : Target().Columns)
        sql.remove(Target().Connection->QuoteIdentifier(c.Name));
    sql.remove(QStringLiteral("'2000-01-01 '"));
    if (sql.contains(u'\'') || sql.contains(u'"'))
        FuzzFailure("no text of the filter reaches the SQL", Filter + QStringLiteral("\n=> ") + Compiled.Sql);
    if (sql.count(u'?') != Compiled.Params.size())
        FuzzFailure("one placeholder per parameter", Filter + QStringLiteral("\n=> ") + Compiled.Sql);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzInput input(Data, Size);
    const auto fuzzed = CompileFuzzedFilter(input, Target().Columns, *Target().Connection);
    if (!fuzzed)
        return 0;
    const QString& filter = fuzzed->Text;
    const TCompiledFilter& compiled = fuzzed->Compiled;
    CheckSql(compiled, filter);
    try {
        auto cursor = Target().Connection->Query(QStringLiteral("SELECT count(*) FROM \"orders\" WHERE ") +
                                                     compiled.Sql,
                                                 compiled.Params);
        while (cursor->Step()) {
        }
    } catch (const Exception& e) {
        FuzzFailure("the engine accepts a compiled filter",
                    filter + QStringLiteral("\n=> ") + compiled.Sql + QStringLiteral("\n") + e.Message());
    }
    return 0;
}

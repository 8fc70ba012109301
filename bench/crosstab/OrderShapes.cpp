// SPDX-License-Identifier: MIT
#include "OrderShapes.h"

#include <sqlite3.h>

#include <stdexcept>

namespace {

// Rewrites a generated orders table into another storage shape and supplies the name and walk
// order of each shape. ReshapeOrders moves the table aside as "base", then either lays a view over
// it or edits its CREATE text, copies the rows into a new table and drops the old one. The columns
// listed here follow the key in that copy, which matches by position, so their order must be that
// of the table.
const char* const OtherColumns =
    "CustNo, SaleDate, ShipDate, EmpNo, ShipVIA, Terms, PaymentMethod, ItemsTotal, TaxRate, Freight, AmountPaid";

void Run(sqlite3* Db, const std::string& Sql)
{
    char* error = nullptr;
    if (sqlite3_exec(Db, Sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message belongs to SQLite's allocator, so it is copied before being freed and then
        // thrown.
        const std::string text = error ? error : "failed";
        sqlite3_free(error);
        throw std::runtime_error("reshaping the orders: " + text);
    }
}

// The generated table's own CREATE statement, of the table now named "base".
std::string BaseDefinition(sqlite3* Db)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(Db, "SELECT sql FROM sqlite_master WHERE name = 'base'", -1, &stmt, nullptr);
    std::string sql;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        sql = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    // Cutting at the first parenthesis drops the table name and keeps the column list, so the
    // caller can put its own name in front. If no row was found, sql is empty and this throws.
    const size_t columns = sql.find('(');
    if (columns == std::string::npos)
        throw std::runtime_error("reshaping the orders: no table");
    return sql.substr(columns);
}

}  // namespace

const char* ShapeName(TOrderShape Shape)
{
    switch (Shape) {
    case TOrderShape::Keyed:
        return "keyed";
    case TOrderShape::TextKey:
        return "text";
    case TOrderShape::View:
        return "view";
    case TOrderShape::SkewedKey:
        return "skewed";
    }
    return "";
}

bool ShapeOfName(const std::string& Name, TOrderShape& Shape)
{
    // Shape is left untouched when nothing matches; a new shape has to be added to this list to be
    // found by name.
    for (TOrderShape s : {TOrderShape::Keyed, TOrderShape::TextKey, TOrderShape::View, TOrderShape::SkewedKey})
        if (Name == ShapeName(s)) {
            Shape = s;
            return true;
        }
    return false;
}

void ReshapeOrders(const std::string& File, TOrderShape Shape, std::int64_t Rows)
{
    if (Shape == TOrderShape::Keyed)
        return;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(File.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // A failed open can still hand back a handle, and closing a null one does nothing.
        sqlite3_close(db);
        throw std::runtime_error("reshaping the orders: cannot open " + File);
    }
    try {
        // Frees the name "orders" for the view or the new table.
        Run(db, "ALTER TABLE orders RENAME TO base");
        if (Shape == TOrderShape::View) {
            Run(db, "CREATE VIEW orders AS SELECT * FROM base");
        } else {
            std::string columns = BaseDefinition(db);
            std::string key = "OrderNo";
            if (Shape == TOrderShape::TextKey) {
                // 27 is the length of the searched text; if the text is absent, replace throws
                // out_of_range and the handler below closes the database.
                columns.replace(columns.find("OrderNo INTEGER PRIMARY KEY"), 27,
                                "Code TEXT PRIMARY KEY, OrderNo INTEGER");
                // Supplies two values, for Code and OrderNo. The zero-padded number at the end
                // keeps the codes distinct, while the changing prefix makes them sort unlike
                // OrderNo.
                key = "printf('%c%09d', 65 + (OrderNo * 7) % 26, OrderNo), OrderNo";
            } else {
                // For 1000 orders numbered from 1, orders 1 to 100 get keys 81 to 8100 and orders
                // 101 to 1000 get 8101 to 9000: no key repeats, and the order of the rows is kept.
                const std::string tenth = std::to_string(Rows / 10);
                key = "CASE WHEN OrderNo <= " + tenth + " THEN OrderNo * 81 ELSE " + std::to_string(Rows * 8) +
                      " + OrderNo END";
            }
            Run(db, "BEGIN; CREATE TABLE orders " + columns + "; INSERT INTO orders SELECT " + key + ", " +
                        OtherColumns + " FROM base ORDER BY OrderNo; DROP TABLE base; COMMIT");
        }
    } catch (...) {
        // Closing also rolls back a transaction that a failed statement left open.
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

std::string WalkOrderSql(TOrderShape Shape)
{
    switch (Shape) {
    case TOrderShape::Keyed:
    case TOrderShape::SkewedKey:
        return " ORDER BY OrderNo";
    case TOrderShape::TextKey:
        return " ORDER BY Code";
    case TOrderShape::View:
        return "";
    }
    return "";
}

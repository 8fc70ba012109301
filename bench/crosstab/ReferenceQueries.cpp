// SPDX-License-Identifier: MIT
#include "ReferenceQueries.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// RAII over a read-only connection and one prepared statement.
class TReadOnlyQuery {
public:
    // Adds up the cross-tab's amounts directly through SQLite in three ways: grouped by the
    // engine, summed into a hash map, or summed into a dense matrix. Each function opens its own
    // TReadOnlyQuery, binds the date if its query is filtered, steps to the end and fills a
    // TReferenceResult. Binding has to come before the first Step, and SQLite errors surface as
    // exceptions.
    TReadOnlyQuery(const std::string& File, const std::string& Sql)
    {
        if (sqlite3_open_v2(File.c_str(), &FDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            Fail("open");
        if (sqlite3_prepare_v2(FDb, Sql.c_str(), -1, &FStmt, nullptr) != SQLITE_OK)
            Fail("prepare");
    }
    ~TReadOnlyQuery()
    {
        // The statement goes first, since sqlite3_close refuses a connection that still has one;
        // both calls accept null.
        sqlite3_finalize(FStmt);
        sqlite3_close(FDb);
    }
    TReadOnlyQuery(const TReadOnlyQuery&) = delete;
    TReadOnlyQuery& operator=(const TReadOnlyQuery&) = delete;

    void BindText(int Index, const std::string& Text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string need not outlive the
        // call.
        if (sqlite3_bind_text(FStmt, Index, Text.c_str(), -1, SQLITE_TRANSIENT) != SQLITE_OK)
            Fail("bind");
    }
    bool Step()
    {
        const int rc = sqlite3_step(FStmt);
        if (rc == SQLITE_ROW)
            return true;
        // Only a finished query returns false; an error throws, so a loop cannot take a broken-off
        // read for the end of the rows.
        if (rc != SQLITE_DONE)
            Fail("step");
        return false;
    }
    std::string_view Text(int Column) const
    {
        // The view points into SQLite's memory and is good only until the next Step, so callers
        // copy it. The text is fetched before its byte count, which then refers to the UTF-8 form;
        // NULL gives an empty view.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, Column));
        return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(FStmt, Column)))
                    : std::string_view();
    }
    double Float(int Column) const { return sqlite3_column_double(FStmt, Column); }

private:
    [[noreturn]] void Fail(const char* What) const
    {
        throw std::runtime_error(std::string(What) + ": " + (FDb ? sqlite3_errmsg(FDb) : "no connection"));
    }

    sqlite3* FDb = nullptr;
    sqlite3_stmt* FStmt = nullptr;
};

std::string WhereClause(const TReferenceFilter& Filter)
{
    return Filter.Enabled ? " WHERE SaleDate > ?1" : "";
}

void BindFilter(TReadOnlyQuery& Query, const TReferenceFilter& Filter)
{
    // Must follow the same condition as WhereClause: without ?1 in the statement, binding index 1
    // fails and throws.
    if (Filter.Enabled)
        Query.BindText(1, Filter.SaleDateAfter);
}

}  // namespace

TReferenceResult RunEngineGroupBy(const std::string& DatabaseFile, const TReferenceFilter& Filter)
{
    TReadOnlyQuery query(DatabaseFile, "SELECT ShipVIA, SaleDate, SUM(AmountPaid) FROM orders" + WhereClause(Filter) +
                                           " GROUP BY ShipVIA, SaleDate");
    BindFilter(query, Filter);
    TReferenceResult result;
    while (query.Step()) {
        ++result.Rows;
        // Every returned row is one distinct pair, so Rows and Cells end up equal here.
        ++result.Cells;
        result.Total += query.Float(2);
    }
    return result;
}

TReferenceResult RunStepAndSum(const std::string& DatabaseFile, const TReferenceFilter& Filter,
                               const std::string& OrderBy)
{
    TReadOnlyQuery query(DatabaseFile,
                         "SELECT ShipVIA, SaleDate, AmountPaid FROM orders" + WhereClause(Filter) + OrderBy);
    BindFilter(query, Filter);
    std::unordered_map<std::string, double> cells;
    std::string key;
    TReferenceResult result;
    while (query.Step()) {
        key.assign(query.Text(0));
        // The separator keeps pairs apart that would otherwise join to the same key, such as "1"
        // with "23" and "12" with "3".
        key.push_back('\x1f');
        key.append(query.Text(1));
        cells[key] += query.Float(2);
        ++result.Rows;
    }
    result.Cells = static_cast<std::int64_t>(cells.size());
    // Added up from the cells in hash order, so the last digits may differ from a sum taken in row
    // order.
    for (const auto& cell : cells)
        result.Total += cell.second;
    return result;
}

TReferenceResult RunDenseMatrix(const std::string& DatabaseFile)
{
    TReadOnlyQuery query(DatabaseFile, "SELECT ShipVIA, SaleDate, AmountPaid FROM orders ORDER BY OrderNo");
    std::unordered_map<std::string, std::size_t> groups, labels;
    std::vector<std::vector<double>> matrix;
    std::string text;
    TReferenceResult result;
    while (query.Step()) {
        text.assign(query.Text(0));
        auto group = groups.find(text);
        if (group == groups.end()) {
            // matrix.size() is read before the row is added and so is the new row's index; the row
            // starts with a zero for each label known so far.
            group = groups.emplace(text, matrix.size()).first;
            matrix.emplace_back(labels.size(), 0.0);
        }
        text.assign(query.Text(1));
        auto label = labels.find(text);
        if (label == labels.end()) {
            // The new label's index is the old label count, and every row grows by one to match.
            // With 2 groups and 3 labels, the new label gets index 3 and both rows become 4 long.
            label = labels.emplace(text, labels.size()).first;
            for (std::vector<double>& row : matrix)
                row.push_back(0.0);
        }
        matrix[group->second][label->second] += query.Float(2);
        ++result.Rows;
    }
    // Counts the whole matrix, including pairs without any row: 3 groups and 4 labels give 12 even
    // if only 7 pairs occur.
    result.Cells = static_cast<std::int64_t>(groups.size() * labels.size());
    for (const std::vector<double>& row : matrix)
        for (double v : row)
            result.Total += v;
    return result;
}

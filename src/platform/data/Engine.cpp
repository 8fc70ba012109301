#include "Engine.h"

#include "Alias.h"
#include "ClickHouseEngine.h"
#include "PgEngine.h"
#include "SqliteEngine.h"

std::unique_ptr<TEngineConnection> ConnectDatabase(const TDatabaseAlias& Alias)
{
    switch (Alias.Driver) {
    case TDatabaseAlias::drPostgreSQL: return ConnectPostgreSQL(Alias);
    case TDatabaseAlias::drClickHouse: return ConnectClickHouse(Alias);
    case TDatabaseAlias::drSqlite: break;
    }
    return ConnectSqlite(Alias);
}

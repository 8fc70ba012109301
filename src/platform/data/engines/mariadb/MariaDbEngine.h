// SPDX-License-Identifier: MIT
#pragma once

#include "platform/data/Engine.h"

// MariaDB (and MySQL) through MariaDB's C client library. Every statement is prepared and
// its values bound; rows stream one at a time in the binary protocol. Every wait for the
// server (connecting, each read and each write) is bounded by the alias' timeout, and so
// is each statement's run on the server.
std::unique_ptr<TEngineConnection> ConnectMariaDb(const TDatabaseAlias& Alias);

// A column type as information_schema names it (DATA_TYPE, and COLUMN_TYPE for the
// display width that marks a BOOLEAN) as the data set's field type.
TFieldType MariaDbFieldType(const QString& DataType, const QString& ColumnType);

// SPDX-License-Identifier: MIT
#pragma once

#include <mysql.h>

// MariaDB's C client library, loaded the first time a MariaDB alias connects: a program
// that only ever opens SQLite files does not load it, nor the TLS libraries it brings
// along, at every start. Every call the engine makes is listed once here; the library
// itself is not linked, so a call missing from the list fails the build.
#define CC_MARIADB_CALLS(X)       \
    X(mysql_init)                 \
    X(mysql_options)              \
    X(mysql_real_connect)         \
    X(mysql_close)                \
    X(mysql_errno)                \
    X(mysql_error)                \
    X(mysql_stmt_init)            \
    X(mysql_stmt_prepare)         \
    X(mysql_stmt_bind_param)      \
    X(mysql_stmt_execute)         \
    X(mysql_stmt_result_metadata) \
    X(mysql_stmt_bind_result)     \
    X(mysql_stmt_fetch)           \
    X(mysql_stmt_fetch_column)    \
    X(mysql_stmt_close)           \
    X(mysql_stmt_errno)           \
    X(mysql_stmt_error)           \
    X(mysql_stmt_affected_rows)   \
    X(mysql_stmt_insert_id)       \
    X(mysql_stmt_param_count)     \
    X(mysql_fetch_fields)         \
    X(mysql_num_fields)           \
    X(mysql_free_result)

struct TMariaDbClient {
#define CC_MARIADB_FIELD(Name) decltype(&::Name) Name = nullptr;
    CC_MARIADB_CALLS(CC_MARIADB_FIELD)
#undef CC_MARIADB_FIELD
};

// The loaded library; raises EDBEngineError, naming the library and why, where it cannot be
// loaded (then again at the next connection: the user may install it meanwhile).
const TMariaDbClient& MariaDbClient();

// SPDX-License-Identifier: MIT
#pragma once

// The libpq calls of the engine, through the library loaded at the first connection.
#include "PgClient.h"

// Each macro sends a plain call through the table: PQclear(r) becomes PgClient().PQclear(r). A
// macro's name is not expanded again inside its own replacement, so the member can share it.
// PgClient.h has to come before these lines, as its decltype(&::PQclear) would otherwise be
// rewritten too; for the same reason this header goes after any other that declares these calls.
#define PQclear PgClient().PQclear
#define PQconnectPoll PgClient().PQconnectPoll
#define PQconnectStartParams PgClient().PQconnectStartParams
#define PQconsumeInput PgClient().PQconsumeInput
#define PQerrorMessage PgClient().PQerrorMessage
#define PQfinish PgClient().PQfinish
#define PQfreemem PgClient().PQfreemem
#define PQftype PgClient().PQftype
#define PQgetResult PgClient().PQgetResult
#define PQgetisnull PgClient().PQgetisnull
#define PQgetlength PgClient().PQgetlength
#define PQgetvalue PgClient().PQgetvalue
#define PQisBusy PgClient().PQisBusy
#define PQnotifies PgClient().PQnotifies
#define PQntuples PgClient().PQntuples
#define PQresultErrorField PgClient().PQresultErrorField
#define PQresultErrorMessage PgClient().PQresultErrorMessage
#define PQresultStatus PgClient().PQresultStatus
#define PQsendQuery PgClient().PQsendQuery
#define PQsendQueryParams PgClient().PQsendQueryParams
#define PQsetSingleRowMode PgClient().PQsetSingleRowMode
#define PQsocket PgClient().PQsocket
#define PQstatus PgClient().PQstatus
#define PQunescapeBytea PgClient().PQunescapeBytea
#define PQcmdTuples PgClient().PQcmdTuples

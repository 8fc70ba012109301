// SPDX-License-Identifier: MIT
#include "PgClient.h"

#include "platform/data/ClientLibrary.h"

namespace {

// Looks up one export by name and stores its address in the given member. F is deduced from that
// member, so the cast takes the signature libpq-fe.h declares; the compiler cannot check that the
// string names the same call.
template <class F>
bool Resolve(QLibrary& Library, F& Function, const char* Name)
{
    Function = reinterpret_cast<F>(Library.resolve(Name));
    return Function != nullptr;
}

bool ResolveCalls(QLibrary& Library, TPgClient& Calls)
{
    // The chain stops at the first name the library does not export and leaves the members after
    // it untouched, so false means the whole table is unusable. A member added to TPgClient needs
    // its own term here, or it stays null and calling it crashes.
    return Resolve(Library, Calls.PQclear, "PQclear") && Resolve(Library, Calls.PQconnectPoll, "PQconnectPoll") &&
           Resolve(Library, Calls.PQconnectStartParams, "PQconnectStartParams") &&
           Resolve(Library, Calls.PQconsumeInput, "PQconsumeInput") &&
           Resolve(Library, Calls.PQerrorMessage, "PQerrorMessage") && Resolve(Library, Calls.PQfinish, "PQfinish") &&
           Resolve(Library, Calls.PQfreemem, "PQfreemem") && Resolve(Library, Calls.PQftype, "PQftype") &&
           Resolve(Library, Calls.PQgetResult, "PQgetResult") && Resolve(Library, Calls.PQgetisnull, "PQgetisnull") &&
           Resolve(Library, Calls.PQgetlength, "PQgetlength") && Resolve(Library, Calls.PQgetvalue, "PQgetvalue") &&
           Resolve(Library, Calls.PQisBusy, "PQisBusy") && Resolve(Library, Calls.PQnotifies, "PQnotifies") &&
           Resolve(Library, Calls.PQntuples, "PQntuples") &&
           Resolve(Library, Calls.PQresultErrorField, "PQresultErrorField") &&
           Resolve(Library, Calls.PQresultErrorMessage, "PQresultErrorMessage") &&
           Resolve(Library, Calls.PQresultStatus, "PQresultStatus") &&
           Resolve(Library, Calls.PQsendQuery, "PQsendQuery") &&
           Resolve(Library, Calls.PQsendQueryParams, "PQsendQueryParams") &&
           Resolve(Library, Calls.PQsetSingleRowMode, "PQsetSingleRowMode") &&
           Resolve(Library, Calls.PQsocket, "PQsocket") && Resolve(Library, Calls.PQstatus, "PQstatus") &&
           Resolve(Library, Calls.PQunescapeBytea, "PQunescapeBytea") &&
           Resolve(Library, Calls.PQcmdTuples, "PQcmdTuples");
}

}  // namespace

// The macros of PgClientCalls_p.h come through here on every use, so this runs for each cell read,
// not just at connecting.
const TPgClient& PgClient()
{
    return LoadedClient<TPgClient>(QStringLiteral("pq"), 5, QStringLiteral("PostgreSQL"), ResolveCalls);
}

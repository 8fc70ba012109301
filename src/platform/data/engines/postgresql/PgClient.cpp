// SPDX-License-Identifier: MIT
#include "PgClient.h"

#include "platform/data/DBError.h"

#include <QLibrary>

#include <mutex>

namespace {

template <class F>
bool Resolve(QLibrary& Library, F& Function, const char* Name)
{
    Function = reinterpret_cast<F>(Library.resolve(Name));
    return Function != nullptr;
}

}  // namespace

const TPgClient& PgClient()
{
    static std::mutex guard;
    static TPgClient client;
    static bool loaded = false;
    const std::lock_guard<std::mutex> lock(guard);
    if (loaded)
        return client;
    static QLibrary library;
    library.setFileNameAndVersion(QStringLiteral("pq"), 5);
    if (!library.load())
        throw EDBEngineError(EngineErrorLines(QStringLiteral("The PostgreSQL client library could not be loaded: ") +
                                                  library.errorString(),
                                              0),
                             0);
    TPgClient found;
    const bool all = Resolve(library, found.PQclear, "PQclear") &&
                     Resolve(library, found.PQconnectPoll, "PQconnectPoll") &&
                     Resolve(library, found.PQconnectStartParams, "PQconnectStartParams") &&
                     Resolve(library, found.PQconsumeInput, "PQconsumeInput") &&
                     Resolve(library, found.PQerrorMessage, "PQerrorMessage") &&
                     Resolve(library, found.PQfinish, "PQfinish") && Resolve(library, found.PQfreemem, "PQfreemem") &&
                     Resolve(library, found.PQftype, "PQftype") && Resolve(library, found.PQgetResult, "PQgetResult") &&
                     Resolve(library, found.PQgetisnull, "PQgetisnull") &&
                     Resolve(library, found.PQgetlength, "PQgetlength") &&
                     Resolve(library, found.PQgetvalue, "PQgetvalue") && Resolve(library, found.PQisBusy, "PQisBusy") &&
                     Resolve(library, found.PQnotifies, "PQnotifies") &&
                     Resolve(library, found.PQntuples, "PQntuples") &&
                     Resolve(library, found.PQresultErrorField, "PQresultErrorField") &&
                     Resolve(library, found.PQresultErrorMessage, "PQresultErrorMessage") &&
                     Resolve(library, found.PQresultStatus, "PQresultStatus") &&
                     Resolve(library, found.PQsendQuery, "PQsendQuery") &&
                     Resolve(library, found.PQsendQueryParams, "PQsendQueryParams") &&
                     Resolve(library, found.PQsetSingleRowMode, "PQsetSingleRowMode") &&
                     Resolve(library, found.PQsocket, "PQsocket") && Resolve(library, found.PQstatus, "PQstatus") &&
                     Resolve(library, found.PQunescapeBytea, "PQunescapeBytea") &&
                     Resolve(library, found.PQcmdTuples, "PQcmdTuples");
    if (!all)
        throw EDBEngineError(
            EngineErrorLines(QStringLiteral("The PostgreSQL client library lacks a function this program needs: ") +
                                 library.fileName(),
                             0),
            0);
    client = found;
    loaded = true;
    return client;
}

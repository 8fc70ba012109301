// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Exception.h"

#include <QString>
#include <QStringList>

class TComponent;

// A failure of the database layer: a data set used in the wrong state, a missing field,
// a filter that does not compile, an alias that cannot be resolved.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// A failure reported by the database engine. The message holds one line per engine error
// and context entry ("no such table: orders", "Alias: SALESDEMO"); ErrorCode is the
// engine's own code of the first error, 0 when it gave none.
class EDBEngineError : public EDatabaseError {
public:
    EDBEngineError(const QStringList& Lines, int ErrorCode);

    int ErrorCode() const { return FErrorCode; }

private:
    int FErrorCode;
};

// Composes the text of an engine failure: the engine's own text, or "Engine error $%.4x"
// with the code when the engine gave none, followed by the context lines.
QStringList EngineErrorLines(const QString& EngineText, int ErrorCode, const QStringList& Context = {});

// The message of a failure that concerns a component: "Name: Message" when the component
// has a name, the plain message otherwise.
QString ComponentMessage(const TComponent* Component, const QString& Message);

// Raises EDatabaseError with the message, prefixed as ComponentMessage does.
[[noreturn]] void DatabaseError(const QString& Message, const TComponent* Component = nullptr);

// Inside a catch handler: raises the exception being handled again, its message prefixed
// with the component's name when it has one (the type and engine code are kept).
[[noreturn]] void RethrowForComponent(const TComponent* Component);

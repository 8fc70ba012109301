// SPDX-License-Identifier: MIT
#include "DBError.h"

#include "platform/core/Component.h"

// Builds and raises the database layer's errors. Engine text becomes trimmed lines, which the
// exception joins with line breaks. A component's name goes in front of the message when the error
// is raised or passes through RethrowForComponent.
EDBEngineError::EDBEngineError(const QStringList& Lines, int ErrorCode)
    : EDatabaseError(Lines.join(u'\n')), FErrorCode(ErrorCode)
{}

QStringList EngineErrorLines(const QString& EngineText, int ErrorCode, const QStringList& Context)
{
    QStringList lines;
    for (const QString& line : EngineText.split(u'\n', Qt::SkipEmptyParts)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    // Text of nothing but blanks counts as none: code 60 then gives "Engine error $003c".
    if (lines.isEmpty())
        lines << QString::asprintf("Engine error $%.4x", static_cast<unsigned>(ErrorCode));
    lines << Context;
    return lines;
}

QString ComponentMessage(const TComponent* Component, const QString& Message)
{
    if (Component && !Component->Name().isEmpty())
        return Component->Name() + QStringLiteral(": ") + Message;
    return Message;
}

void DatabaseError(const QString& Message, const TComponent* Component)
{
    throw EDatabaseError(ComponentMessage(Component, Message));
}

void RethrowForComponent(const TComponent* Component)
{
    if (!Component || Component->Name().isEmpty())
        throw;
    try {
        // The most derived type is caught first: a handler for EDatabaseError above it would take
        // engine errors too and lose their code. Types not listed here pass on unchanged.
        throw;
    } catch (const EDBEngineError& e) {
        throw EDBEngineError({ComponentMessage(Component, e.Message())}, e.ErrorCode());
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(ComponentMessage(Component, e.Message()));
    } catch (const EConvertError& e) {
        throw EConvertError(ComponentMessage(Component, e.Message()));
    }
}

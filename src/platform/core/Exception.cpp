// SPDX-License-Identifier: MIT
#include "Exception.h"

// Builds and throws exceptions; FWhat is converted from FMessage, which must stay declared first.
Exception::Exception(QString message, std::exception_ptr inner)
    : FMessage(std::move(message)), FWhat(FMessage.toStdString()), FInner(std::move(inner))
{}

void Abort()
{
    throw EAbort(QStringLiteral("Operation aborted"));
}

// SPDX-License-Identifier: MIT
#include "platform/core/OutputFile.h"

#include "platform/core/Exception.h"

#include <QSaveFile>

// Writes a byte array through QSaveFile and turns any failure into an exception raised here.
void CannotWriteFile(const QString& FileName, const QString& Reason)
{
    QString message = QStringLiteral("Cannot write file %1").arg(FileName);
    if (!Reason.isEmpty())
        message += QStringLiteral(": ") + Reason;
    throw Exception(message);
}

void WriteOutputFile(const QString& FileName, const QByteArray& Bytes)
{
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        CannotWriteFile(FileName, file.errorString());
    // A short write counts as failure; commit() comes last because only it replaces the target,
    // and throwing earlier discards the temporary file.
    if (file.write(Bytes) != Bytes.size() || !file.commit())
        CannotWriteFile(FileName, file.errorString());
}

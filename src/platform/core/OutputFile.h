// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// Writing the files a user names (a chart file, a picture, points or records as CSV).

// Writes the whole file or nothing (a half-written file never replaces an old one).
// Raises Exception "Cannot write file %s: <reason>".
void WriteOutputFile(const QString& FileName, const QByteArray& Bytes);

// Raises Exception "Cannot write file %s", followed by ": <reason>" when a reason is known;
// for writers that cannot go through WriteOutputFile (a painter on a PDF or image file).
[[noreturn]] void CannotWriteFile(const QString& FileName, const QString& Reason = QString());

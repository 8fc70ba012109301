// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QString>

// The tool's outputs, written whole or not at all: a failure to write raises Exception
// with a message naming the output, and no partial file stays behind.

// The picture as a PNG file, through a temporary file beside it that replaces the target
// only once complete.
void WritePngFile(const QImage& Picture, const QString& FileName);
// Text on standard output, flushed and checked (a full disk, a closed pipe).
void WriteStandardOutput(const QString& Text);

// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The INI dialect of settings files, parsed from bytes in memory (a file's contents are
// never copied anywhere to be read): "[Section]" lines, "key=value" lines, a ";" starting
// a comment (also after a value) and "#" a comment line, double quotes around a value with
// ";" or "," in it, backslash escapes inside a value, a byte order mark and CRLF line ends.
struct TIniValue {
    QString Text;
    // An unquoted comma cut the value into a list: Text then holds it as written.
    bool HasList = false;
    // Where the key stands in the file, counting from 1 (a value carried on over several
    // lines counts from its first).
    int Line = 0;
};

struct TIniSection {
    QString Name;                           // as written between the brackets, trimmed
    QList<QPair<QString, TIniValue>> Keys;  // in file order; keys trimmed, as written
};

// The sections in file order (one given twice comes twice); nullopt for bytes that are not
// an INI file (a section line without its "]", a line that is neither a comment nor a
// section nor a key with "=", text that is not UTF-8), with the first such line's number
// in BadLine where it is given (0 for text that is not UTF-8 at all).
std::optional<QList<TIniSection>> ParseIniSections(const QByteArray& Bytes, int* BadLine = nullptr);

// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The text of a stored design as a tree, before any object is made: parsing it first means
// a damaged or truncated text fails before the reader has built anything.

struct TStreamValue {
    enum TType { Integer, Float, String, Ident, Set, List, Binary };
    TType Type = Integer;
    qint64 IntegerValue = 0;
    double FloatValue = 0;
    QString Text;       // String, Ident
    QStringList Items;  // Set (identifiers), List (strings)
    QByteArray Bytes;   // Binary
};

struct TStreamProperty {
    QString Path;  // "Font.Name"
    TStreamValue Value;
    int Line = 0;
};

struct TStreamObject {
    QString Name;  // may be empty
    QString ClassName;
    int Line = 0;
    std::vector<TStreamProperty> Properties;
    std::vector<std::unique_ptr<TStreamObject>> Children;
};

// Objects nest at most this deep; deeper text is refused rather than followed.
constexpr int MaxStreamNesting = 64;
// A text holds at most this many objects. Every component freed tells all its siblings
// (the owner's broadcast), so undoing a huge failed read would take quadratic time; a
// design or chart file holds dozens.
constexpr int MaxStreamObjects = 10000;

// Raises EReadError "Line %d: ..." for text that is not a well-formed design.
std::unique_ptr<TStreamObject> ParseStreamText(const QString& Text);

// Value texts as the writer spells them.
QString StreamQuotedString(const QString& Value);
QString StreamFloatText(double Value);
QString StreamHexLines(const QByteArray& Bytes, const QString& Indent);

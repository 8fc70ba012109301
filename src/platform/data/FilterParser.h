// SPDX-License-Identifier: MIT
#pragma once

#include "platform/data/FilterLexer.h"

#include <memory>
#include <vector>

// The expression tree of a filter. AND and OR hold all their operands in one node, so a
// long chain of them makes a wide tree, not a deep one; depth comes only from brackets and
// NOT, which the parser bounds.
struct TFilterOperand {
    enum TKind { okField, okString, okLiteral, okNull };
    TKind Kind = okNull;
    QString Text;
    int Position = 0;
};

struct TFilterNode {
    enum TKind { nkOr, nkAnd, nkNot, nkCompare, nkIsNull, nkField };
    TKind Kind = nkCompare;
    std::vector<std::unique_ptr<TFilterNode>> Children;  // nkOr, nkAnd, nkNot
    TFilterOperand Left;                                 // nkCompare, nkIsNull, nkField
    TFilterOperand Right;                                // nkCompare
    QString Operator;                                    // nkCompare
    bool Negated = false;                                // nkIsNull: IS NOT NULL
    int Position = 0;
};

// The deepest nesting of brackets and NOT a filter may have.
constexpr int MaxFilterDepth = 100;

// Parses the tokens of TokenizeFilter. Raises EDatabaseError with the position of the
// first token that does not fit, and "Filter expression too deeply nested" past
// MaxFilterDepth.
std::unique_ptr<TFilterNode> ParseFilter(const std::vector<TFilterToken>& Tokens);

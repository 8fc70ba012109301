// SPDX-License-Identifier: MIT
#include "FilterParser.h"

#include "DBError.h"

#include <QCoreApplication>

namespace {

// Builds the expression tree by recursive descent, one method per level of precedence. Parse
// starts at ParseOr, which goes down through ParseAnd and ParseNot to ParsePrimary; an opening
// bracket there leads back to ParseOr. The methods share FPos, the next token to read, and FDepth,
// the nesting so far. Whether names exist and types fit is not checked here but left to the
// compiler. Errors are thrown, so a tree is returned only for input read to its end.
class TFilterParser {
public:
    explicit TFilterParser(const std::vector<TFilterToken>& tokens) : FTokens(tokens) {}

    std::unique_ptr<TFilterNode> Parse()
    {
        auto node = ParseOr();
        // Whatever no level could take is an error: in A = 1 B the chain stops at B.
        if (Peek().Kind != ftkEnd)
            FilterSyntaxError(Peek().Position, Peek().Kind == ftkClose
                                                   ? QStringLiteral("unexpected ')'")
                                                   : QStringLiteral("operator or end of expression expected"));
        return node;
    }

private:
    const TFilterToken& Peek() const { return FTokens[FPos]; }
    // Stays on the last token, so Peek keeps a valid index however often the end is taken.
    const TFilterToken& Take() { return FTokens[FPos < FTokens.size() - 1 ? FPos++ : FPos]; }

    // Bounds the recursion: brackets and NOT are the only ways down.
    struct TDepth {
        explicit TDepth(int& depth) : FDepth(depth)
        {
            // Level 100 passes and level 101 throws. The destructor does not run after a throwing
            // constructor, but the exception ends the whole parse.
            if (++FDepth > MaxFilterDepth)
                throw EDatabaseError(
                    QCoreApplication::translate("FilterParser", "Filter expression too deeply nested"));
        }
        ~TDepth() { --FDepth; }
        int& FDepth;
    };

    std::unique_ptr<TFilterNode> ParseChain(TFilterTokenKind joiner, TFilterNode::TKind kind,
                                            std::unique_ptr<TFilterNode> (TFilterParser::*operand)())
    {
        auto first = (this->*operand)();
        // A single operand comes back as it is; A AND B AND C makes one node with three children.
        if (Peek().Kind != joiner)
            return first;
        auto chain = std::make_unique<TFilterNode>();
        chain->Kind = kind;
        chain->Position = first->Position;
        chain->Children.push_back(std::move(first));
        while (Peek().Kind == joiner) {
            Take();
            chain->Children.push_back((this->*operand)());
        }
        return chain;
    }

    std::unique_ptr<TFilterNode> ParseOr() { return ParseChain(ftkOr, TFilterNode::nkOr, &TFilterParser::ParseAnd); }
    std::unique_ptr<TFilterNode> ParseAnd() { return ParseChain(ftkAnd, TFilterNode::nkAnd, &TFilterParser::ParseNot); }

    std::unique_ptr<TFilterNode> ParseNot()
    {
        if (Peek().Kind != ftkNot)
            return ParsePrimary();
        // Lives until the recursive call below returns, so NOT NOT NOT A counts three levels.
        TDepth depth(FDepth);
        auto node = std::make_unique<TFilterNode>();
        node->Kind = TFilterNode::nkNot;
        node->Position = Take().Position;
        // ParsePrimary takes a whole comparison, so NOT A = 1 means NOT (A = 1).
        node->Children.push_back(ParseNot());
        return node;
    }

    std::unique_ptr<TFilterNode> ParsePrimary()
    {
        if (Peek().Kind == ftkOpen) {
            TDepth depth(FDepth);
            Take();
            // Brackets leave no node of their own; they only restart at the loosest operator.
            auto inner = ParseOr();
            if (Peek().Kind != ftkClose)
                FilterSyntaxError(Peek().Position, QCoreApplication::translate("FilterParser", "')' expected"));
            Take();
            return inner;
        }
        auto node = std::make_unique<TFilterNode>();
        node->Position = Peek().Position;
        node->Left = ParseOperand();
        if (Peek().Kind == ftkIs) {
            Take();
            node->Kind = TFilterNode::nkIsNull;
            if (Peek().Kind == ftkNot) {
                Take();
                node->Negated = true;
            }
            if (Peek().Kind != ftkNull)
                FilterSyntaxError(Peek().Position, QCoreApplication::translate("FilterParser", "NULL expected"));
            Take();
            return node;
        }
        // Any operand passes here, even a literal; LoneOperand in the compiler accepts only a
        // boolean field.
        if (Peek().Kind != ftkCompare) {
            node->Kind = TFilterNode::nkField;
            return node;
        }
        node->Kind = TFilterNode::nkCompare;
        node->Operator = Take().Text;
        // One operator per comparison: in A < B < C the second < is left for Parse to report.
        node->Right = ParseOperand();
        return node;
    }

    TFilterOperand ParseOperand()
    {
        const TFilterToken& t = Peek();
        TFilterOperand operand;
        operand.Position = t.Position;
        operand.Text = t.Text;
        switch (t.Kind) {
        case ftkName:
            operand.Kind = TFilterOperand::okField;
            break;
        case ftkString:
            operand.Kind = TFilterOperand::okString;
            break;
        case ftkLiteral:
            operand.Kind = TFilterOperand::okLiteral;
            break;
        case ftkNull:
            operand.Kind = TFilterOperand::okNull;
            break;
        case ftkEnd:
            FilterSyntaxError(t.Position,
                              QCoreApplication::translate("FilterParser", "operand expected at end of expression"));
        default:
            FilterSyntaxError(
                t.Position,
                QCoreApplication::translate("FilterParser", "operand expected instead of '%1'").arg(t.Text));
        }
        Take();
        return operand;
    }

    const std::vector<TFilterToken>& FTokens;
    size_t FPos = 0;
    int FDepth = 0;
};

}  // namespace

std::unique_ptr<TFilterNode> ParseFilter(const std::vector<TFilterToken>& Tokens)
{
    // Peek reads the first token at once and Take computes size() - 1, so an empty list must stop
    // here.
    if (Tokens.empty())
        FilterSyntaxError(1, QCoreApplication::translate("FilterParser", "empty expression"));
    return TFilterParser(Tokens).Parse();
}

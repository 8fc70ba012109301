// SPDX-License-Identifier: MIT
#include "IntegerIdents.h"

#include "Color.h"
#include "Font.h"

#include <QHash>

namespace {
// Looks up integer constants by name, without regard to case. Idents builds its hash from the
// table on the first call and keeps it for the life of the process, and IdentToInteger searches
// it. Both turn names to upper case, so clRed, CLRED and clred meet at one key.
const QHash<QString, int>& Idents()
{
    static const QHash<QString, int> idents = [] {
        const std::pair<const char*, int> table[] = {
            {"clNone", clNone},           {"clDefault", clDefault},
            {"clBlack", clBlack},         {"clMaroon", clMaroon},
            {"clGreen", clGreen},         {"clOlive", clOlive},
            {"clNavy", clNavy},           {"clPurple", clPurple},
            {"clTeal", clTeal},           {"clGray", clGray},
            {"clSilver", clSilver},       {"clRed", clRed},
            {"clLime", clLime},           {"clYellow", clYellow},
            {"clBlue", clBlue},           {"clFuchsia", clFuchsia},
            {"clAqua", clAqua},           {"clWhite", clWhite},
            {"clWindow", clWindow},       {"clWindowText", clWindowText},
            {"clBtnFace", clBtnFace},     {"clBtnShadow", clBtnShadow},
            {"clGrayText", clGrayText},   {"clBtnText", clBtnText},
            {"clHighlight", clHighlight}, {"clHighlightText", clHighlightText},
            {"ANSI_CHARSET", 0},          {"DEFAULT_CHARSET", DEFAULT_CHARSET},
            {"SYMBOL_CHARSET", 2},        {"OEM_CHARSET", 255},
        };
        QHash<QString, int> byName;
        // Two names differing only in case would share a key, and the later one would win.
        for (const auto& [name, value] : table)
            byName.insert(QString::fromLatin1(name).toUpper(), value);
        return byName;
    }();
    return idents;
}
}  // namespace

bool IdentToInteger(const QString& Ident, int& Value)
{
    const auto it = Idents().find(Ident.toUpper());
    // On an unknown name the caller's Value keeps what it held.
    if (it == Idents().end())
        return false;
    Value = it.value();
    return true;
}

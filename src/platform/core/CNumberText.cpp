// SPDX-License-Identifier: MIT
#include "CNumberText.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <locale.h>

namespace {

template <class T>
bool Whole(const char* Text, T& Value)
{
    Value = 0;
    if (!Text)
        return false;
    const char* last = Text + std::strlen(Text);
    const auto [end, error] = std::from_chars(Text, last, Value);
    if (error != std::errc() || end != last) {
        Value = 0;
        return false;
    }
    return true;
}

// The digits at Text, up to Last; where they end goes to End.
bool Part(const char* Text, const char* Last, int& Value, const char*& End)
{
    const auto [end, error] = std::from_chars(Text, Last, Value);
    End = end;
    return error == std::errc() && end != Text;
}

}  // namespace

bool CTextToDouble(const char* Text, double& Value)
{
    Value = 0;
    if (!Text)
        return false;
    const char* last = Text + std::strlen(Text);
    const auto [end, error] = std::from_chars(Text, last, Value);
    if (end != last || end == Text) {
        Value = 0;
        return false;
    }
    if (error == std::errc::result_out_of_range) {
        // Past a double's range (a numeric of 400 digits): the infinity or the zero it
        // rounds to, as strtod gives them, so that the caller refuses what is no amount
        // rather than read 0. The C locale's strtod, not the process' one.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
        Value = strtod_l(Text, nullptr, cLocale);
        return true;
    }
    return error == std::errc();
}

bool CTextToInt64(const char* Text, std::int64_t& Value)
{
    return Whole(Text, Value);
}

bool CTimeTextToDayFraction(const char* Text, double& Fraction)
{
    Fraction = 0;
    if (!Text)
        return false;
    const char* last = Text + std::strlen(Text);
    int h = 0, m = 0;
    const char* at = Text;
    if (!Part(at, last, h, at) || at == last || *at != ':' || !Part(at + 1, last, m, at))
        return false;
    double s = 0;
    if (at != last && *at == ':') {
        const auto [end, error] = std::from_chars(at + 1, last, s, std::chars_format::fixed);
        if (error != std::errc() || end == at + 1)
            return false;
    }
    Fraction = (h * 3600.0 + m * 60.0 + s) / 86400.0;
    return true;
}

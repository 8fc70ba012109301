// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Exception.h"

#include <QLocale>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

// Reads a fuzzer's bytes front to back: a few leading bytes choose the settings, the
// rest is the text under test. Running out of bytes gives zeros, so every input is valid.
class TFuzzInput {
public:
    TFuzzInput(const std::uint8_t* Data, std::size_t Size) : FData(Data), FSize(Size) {}

    std::uint8_t Byte()
    {
        if (FPos >= FSize)
            return 0;
        return FData[FPos++];
    }

    double Double()
    {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= std::uint64_t(Byte()) << (8 * i);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // The rest of the input as UTF-8 (invalid sequences become replacement characters,
    // as they do when a file or a typed text reaches the program).
    QString RestAsText()
    {
        const auto* begin = reinterpret_cast<const char*>(FData + FPos);
        const qsizetype length = qsizetype(FSize - std::min(FPos, FSize));
        FPos = FSize;
        return QString::fromUtf8(begin, length);
    }

    const std::uint8_t* RestBytes() const { return FData + std::min(FPos, FSize); }
    std::size_t RestSize() const { return FSize - std::min(FPos, FSize); }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

// The locales the texts are tried under: month first with ".", day first with ",",
// day first with "." and a year-first short date.
inline QLocale FuzzLocale(std::uint8_t Choice)
{
    switch (Choice % 4) {
    case 1:
        return QLocale(QLocale::German, QLocale::Germany);
    case 2:
        return QLocale(QLocale::English, QLocale::UnitedKingdom);
    case 3:
        return QLocale(QLocale::Japanese, QLocale::Japan);
    default:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    }
}

// Stops the run with a message libFuzzer shows beside the input that broke a rule.
[[noreturn]] void FuzzFailure(const char* Rule, const QString& Detail);

// A conversion offered twice, as Try (answers false) and as Convert (raises
// EConvertError), must agree on every text: both fail, or both give the same double.
template <class TTry, class TConvert>
void CheckBothFormsAgree(const char* Rule, const QString& Text, TTry Try, TConvert Convert)
{
    double tried = 0;
    const bool ok = Try(Text, tried);
    bool same = false;
    try {
        const double converted = Convert(Text);
        same = ok && (converted == tried || (converted != converted && tried != tried));
    } catch (const EConvertError&) {
        same = !ok;
    }
    if (!same)
        FuzzFailure(Rule, Text);
}

// SPDX-License-Identifier: MIT
#pragma once

#include "FuzzInput.h"

#include "platform/core/Exception.h"
#include "platform/data/DBError.h"
#include "platform/data/FilterCompiler.h"

#include <optional>

// What the filter targets read from a fuzzer's bytes: a locale, the filter options and
// the filter's text, compiled for a dialect. Empty when the filter is refused with the
// database layer's or the conversion error, which is an answer, not a finding.
struct TFuzzedFilter {
    QString Text;
    TCompiledFilter Compiled;
};

inline std::optional<TFuzzedFilter> CompileFuzzedFilter(TFuzzInput& Input, const std::vector<TFilterColumn>& Columns,
                                                        const TSqlDialect& Dialect)
{
    QLocale::setDefault(FuzzLocale(Input.Byte()));
    const unsigned options = Input.Byte() & 3u;
    TFuzzedFilter filter{Input.RestAsText(), {}};
    try {
        filter.Compiled = CompileFilter(filter.Text, options, Columns, Dialect);
    } catch (const EDatabaseError&) {
        return std::nullopt;
    } catch (const EConvertError&) {
        return std::nullopt;
    }
    return filter;
}

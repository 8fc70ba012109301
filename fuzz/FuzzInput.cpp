// SPDX-License-Identifier: MIT
#include "FuzzInput.h"

#include <cstdio>
#include <cstdlib>

void FuzzFailure(const char* Rule, const QString& Detail)
{
    std::fprintf(stderr, "fuzz rule broken: %s\n%s\n", Rule, Detail.toUtf8().constData());
    // Abort raises SIGABRT, which libFuzzer catches as a crash and saves the input.
    std::abort();
}

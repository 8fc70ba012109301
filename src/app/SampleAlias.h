// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// SALESDEMO, the program's own database alias, and the sample database it names. The data
// layer knows no alias of its own: the program (and the snapshot tool, the tests and the
// benchmarks that build the same window) register this one before a table opens it.

// The alias' name, as the design's table names it.
QString SampleAliasName();

// The sample database: CROSSCHART_SALESDEMO when set, else
// <folder of the executable>/../share/crosschart/salesdemo.db (../../share from a helper
// installed under libexec/crosschart/).
QString SampleDatabasePath();

// SALESDEMO as built in: the sample database, unless an aliases file defines SALESDEMO.
// Safe to call more than once; leaves a database set by SetSampleDatabase in force.
void RegisterSampleAlias();

// Makes SALESDEMO the SQLite file FileName, whatever the aliases files say (the program's
// --database option); an empty name restores the usual lookup.
void SetSampleDatabase(const QString& FileName);

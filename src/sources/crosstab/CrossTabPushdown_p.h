// SPDX-License-Identifier: MIT
#pragma once

class TChartSeries;
class TCrossTabBuilder;
class TDataSet;
class TField;
struct TCrossTabWalkMemory;

// A cross-tab load that has the database engine aggregate: one statement groups the
// records by group and label text and gives each cell its formula and the place of its
// first record, and the load is rebuilt from those rows (groups times labels, however many
// records) exactly as the walk over the records would build it. The walk stays the road
// wherever that equality cannot be had: a data set that is not a table, an engine that
// leaves aggregating to the program, or a value field whose texts the walk might refuse.
class TCrossTabPushdown {
public:
    // Called by the load once the fields of DataSet are looked up and, without a group
    // field, its single group series made. Builds the load through Builder and answers
    // true; answers false, having changed nothing, when the records must be walked. Raises
    // what the engine raises. Keeps what it built in Memory, when that is given, as a walk
    // keeps what it read.
    static bool Load(TCrossTabBuilder& Builder, TDataSet& DataSet, TField* GroupField, TField* LabelField,
                     TField* ValueField, TChartSeries* SingleGroup, TCrossTabWalkMemory* Memory);
};

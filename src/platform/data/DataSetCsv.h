// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

class TDataSet;

// Every record of an open data set as comma-separated values in UTF-8: a first line of
// field names, then one line per record in the data set's order. Values are written so
// that another program reads them back the same whatever this one's locale: numbers with a
// point and no grouping, dates as YYYY-MM-DD (with HH:MM:SS when they have a time), null
// as nothing; a value holding a comma, a quote or a line break is quoted, the quote
// doubled. The data set is back on its record afterwards, and its controls heard nothing.
QByteArray DataSetCsv(TDataSet& DataSet);

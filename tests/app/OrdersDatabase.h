// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <vector>

// One order as the tests write it: the three fields the window reads.
struct TOrderRow {
    QString ShipVIA;
    QString SaleDate;  // as the engine stores it: "YYYY-MM-DD HH:MM:SS"
    double AmountPaid = 0;
};

// A small orders database in a temporary folder, with an aliases file that points
// SALESDEMO at it. While the object lives, CROSSCHART_ALIASES names that file, so the
// window reads exactly these rows.
class TOrdersDatabase {
public:
    // Columns leaves out any of "ShipVIA", "SaleDate", "AmountPaid" to make a table that
    // lacks that field; Table names the table ("orders" unless a test wants it missing).
    explicit TOrdersDatabase(const std::vector<TOrderRow>& Rows,
                             const QStringList& Columns = {QStringLiteral("ShipVIA"), QStringLiteral("SaleDate"),
                                                           QStringLiteral("AmountPaid")},
                             const QString& Table = QStringLiteral("orders"));
    ~TOrdersDatabase();
    TOrdersDatabase(const TOrdersDatabase&) = delete;
    TOrdersDatabase& operator=(const TOrdersDatabase&) = delete;

    const QString& File() const { return FFile; }
    // Points SALESDEMO at another file instead (one that need not exist).
    void PointAliasAt(const QString& DatabaseFile);
    // Replaces the aliases file by this text.
    void WriteAliases(const QByteArray& Text);

private:
    QTemporaryDir FFolder;
    QString FFile;
    QString FAliases;
    QByteArray FOldAliases;
    bool FHadAliases = false;
};

// The orders most tests use. Under a month-first locale the cut-off is 12 January 1994 and
// all but the first order pass; under a day-first one it is 1 December 1994 and the last
// order drops out too.
//
//   shipping methods, first appearance: UPS, DHL, FedEx
//   sale dates, first appearance: 1994-12-05, 1994-12-06, 1994-12-07, 1994-06-15
//   UPS   1234.5, 250, filler, 75        (total 1559.5)
//   DHL   100, 2000, filler, filler      (total 2100; its first date was a zero point)
//   FedEx zero, zero, 0, filler          (total 0)
std::vector<TOrderRow> StandardOrders();

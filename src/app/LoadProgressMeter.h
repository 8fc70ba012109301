// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// What the progress window makes of a walk's reports: how far its bar stands, and of about
// how many records. An estimate is a display aid and may be wrong either way: a walk that
// reads fewer simply ends early, and one that reads more than its estimate keeps its bar
// moving (ever slower, never full) with a total that grows along. Where nothing tells the
// walk's length the bar is a busy indicator.
class TLoadProgressMeter {
public:
    // A new walk, Expected records about (-1, or 0 for a table that seemed empty: unknown).
    void Begin(qint64 Expected);
    void SetRead(qint64 Read);
    // The share of the walk's work done, where the walk knows it (never going back).
    void SetShareDone(double Share);

    qint64 Read() const { return FRead; }
    // From 0 to just below 1; -1 where nothing tells (a busy indicator).
    double Share() const;
    // About how many records the walk reads, never fewer than it has read; -1 unknown.
    qint64 Total() const;
    // What the window says: the records read, of about how many where that is known.
    QString Label() const;

private:
    // The share by the records read of the estimate.
    double CountShare() const;

    qint64 FExpected = -1;
    qint64 FRead = 0;
    double FShareDone = -1;
};

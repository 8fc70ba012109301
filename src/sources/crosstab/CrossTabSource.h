// SPDX-License-Identifier: MIT
#pragma once

#include "CrossTabExactSums.h"
#include "CrossTabFormula.h"
#include "CrossTabTextIndex.h"
#include "platform/chart/ChartEvents.h"
#include "sources/SeriesDBSource.h"

#include <QString>
#include <QtGlobal>

class TChartSeries;
class TCustomAxisPanel;
class TCustomSeriesList;
class TCrossTabSource;

// How a load writes the cross table, whichever road builds it (the walk over the records,
// the replay of the last walk, the engine's aggregate): the group series of a text, found
// or made, and one value entered at a label of it. Every road enters through these steps,
// in the order its first records came, so every road builds the same series, points and
// events to the bit.
//
// It holds what a load keeps beside the series: the index of the group titles, the exact
// sums behind the points and the load's point budget. Its rules come from the source's
// configuration (UseDetail, CaseSensitive, Formula, HideSeries), read as they stand.
// Nothing here is virtual: the walk enters every record through it.
class TCrossTabBuilder {
public:
    explicit TCrossTabBuilder(TCrossTabSource& Source) : FSource(Source) {}
    TCrossTabBuilder(const TCrossTabBuilder&) = delete;
    TCrossTabBuilder& operator=(const TCrossTabBuilder&) = delete;

    // The source whose series are built, for the configuration the roads read.
    const TCrossTabSource& Source() const { return FSource; }

    // The list in which group series are sought: the source series' detail list in detail
    // mode, otherwise its chart's series list (null when it has no chart).
    const TCustomSeriesList* GroupSeriesList() const;
    // The first series of GroupSeriesList titled Text under the CaseSensitive rule, or null.
    TChartSeries* FindGroupSeries(const QString& Text);
    // The group series for Text: found, or the source series while it has no title
    // (outside detail mode), or a new one; a series taken anew gets Text as title.
    TChartSeries* FindOrAddGroupSeries(const QString& Text);
    // A new group series set up like the source series, with a zero point for every label
    // known so far. Outside detail mode it needs the source series' chart.
    TChartSeries* NewGroupSeries();
    // Enters one record: Index is the point of Label in Series, or -1 for a label new to
    // it, which is appended and gives every other group series the filler points it lacks.
    void AccumulateValue(TChartSeries* Series, int Index, double Value, const QString& Label);
    // The same under gfSum for a whole exact sum of records, so that the point still
    // rounds once.
    void AccumulateSum(TChartSeries* Series, int Index, const TExactSum& Sum, const QString& Label);
    // Writes the exact sums into their points (before anything reads them) and lets them
    // go: nothing adds to them afterwards.
    void FlushSums();

    // A load begins: the points it may build are counted from now.
    void BeginLoad();
    // The group series are gone: the index and the sums that named them go too.
    void Forget();

private:
    // Detail mode only: keeps FGroupIndex in step with the detail list. The list changes
    // through this builder alone during a walk, so a cheap check finds the rare other change.
    void SyncGroupIndex(const TCustomSeriesList& List);
    // Enters the group series just appended to List under Text, in constant time.
    void EnterNewGroup(const TCustomSeriesList& List, const QString& Text);

    TCrossTabSource& FSource;
    qint64 FPointBudget = 0;  // the points this load may build, taken as it begins
    // The exact sums behind the points while a load adds to them.
    TCrossTabExactSums FExactSums;
    // Group titles -> position in the detail list, answering as the scan from the first.
    TCrossTabTextIndex FGroupIndex;
    const TCustomSeriesList* FIndexedList = nullptr;
    int FIndexedCount = 0;
    TChartSeries* FIndexedLast = nullptr;
};

// A series source that turns records into a cross table drawn as series: every distinct
// text of GroupField becomes one group series titled with it, every distinct text of
// LabelField one point (same position, same label) in every group series, and a point's
// value is the Formula over the ValueField of the records that carry that group and label.
//
// In detail mode (UseDetail, the default) the group series are detail series of the
// source's series and join its chart; after a load the source's series holds one
// aggregate point per group and is switched off, so the chart shows the groups. Outside
// detail mode the source's series takes the first group itself and new series of the same
// chart, tagged with it, take the others.
//
// This class holds the configuration and the cross table (its builder); TDBCrossTabSource
// reads the records of a data set into it.
class TCrossTabSource : public TSeriesDBSource, public IChartEventListener {
    CC_SOURCE_CLASS(TCrossTabSource)
public:
    explicit TCrossTabSource(TComponent* AOwner);

    // Writing a different value closes the source first; an equal value does nothing.
    bool CaseSensitive() const { return FCase; }
    void SetCaseSensitive(bool Value);
    TGroupFormula Formula() const { return FFormula; }
    void SetFormula(TGroupFormula Value);
    const QString& GroupField() const { return FGroup; }
    void SetGroupField(const QString& Value);
    const QString& LabelField() const { return FLabel; }
    void SetLabelField(const QString& Value);
    const QString& ValueField() const { return FValue; }
    void SetValueField(const QString& Value);
    // Stored only: it decides whether group series made from now on show in editors.
    bool HideSeries() const { return FHideSeries; }
    void SetHideSeries(bool Value) { FHideSeries = Value; }

    // The base setter, then the source leaves the listener list of its former chart.
    void SetSeries(TChartSeries* Value) override;

    // The chart on whose listener list the source is (the chart of its series at the last
    // load), or null.
    TCustomAxisPanel* ListenedChart() const { return IParentChart; }

    // The group series are detail series of the source's series. A plain switch.
    bool UseDetail = true;

    // Drops what the last load built when the source's series leaves its chart.
    void ChartEvent(const TChartEvent& AEvent) override;
    // Also forgets the listened chart when that is destroyed.
    void Notification(TComponent* AComponent, TOperation Operation) override;

    static void DefineProperties(TMetaClass& Meta);

protected:
    void Destroy() override;

    // What the roads of a load write the cross table through.
    TCrossTabBuilder& Builder() { return FBuilder; }
    // Discards what the last load built.
    void ClearGroupSeries();
    // Moves the listener registration to AChart (or to none).
    void ListenToChart(TCustomAxisPanel* AChart);
    void PrepareLoad();

    // In detail mode: the source series' points are the totals a load of this source
    // wrote, which the next load empties first (points it had before stay, as on a first
    // load).
    bool FTotalsFromLoad = false;

private:
    // A configuration write: an equal value does nothing, another closes the source first.
    template <class T>
    void ChangeSetting(T& Field, const T& Value);

    bool FCase = true;
    TGroupFormula FFormula = gfSum;
    QString FGroup;
    bool FHideSeries = true;
    QString FLabel;
    QString FValue;
    TCustomAxisPanel* IParentChart = nullptr;
    TCrossTabBuilder FBuilder{*this};
};

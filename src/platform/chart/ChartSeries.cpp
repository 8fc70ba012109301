// SPDX-License-Identifier: MIT
#include "platform/chart/ChartSeries.h"

#include "platform/chart/ChartException.h"
#include "platform/chart/CustomAxisPanel.h"
#include "platform/chart/DataSourcesList.h"
#include "platform/chart/SeriesDetailBase.h"
#include "platform/chart/SeriesSourceLink.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Publish.h"
#include "platform/core/TryFinally.h"

#include <QCoreApplication>

#include <algorithm>

// Keeps a series' points, look, marks, detail series and data sources, and tells others when they
// change. Points live in parallel lists for X, Y, label and colour, whose blocks can be shared
// between series. Point changes end in NotifyValueChanged, which stays quiet inside BeginUpdate
// and EndUpdate and otherwise reaches the dependent series, the parent series' detail and the
// chart, in that order. Look changes go to the chart as a repaint or a series event. A data source
// can only be set once the series is in a chart, because the chart validates it.
CC_DEFINE_CLASS_PROPS(TChartSeries, TComponent)

std::function<std::unique_ptr<TSeriesDetailBase>(TChartSeries* Parent)> TChartSeries::DetailFactory;

TChartSeries::TChartSeries(TComponent* AOwner)
    : TComponent(AOwner),
      FXValues(std::make_unique<TChartValueList>(this, QStringLiteral("X"))),
      FYValues(std::make_unique<TChartValueList>(this, QStringLiteral("Y"))),
      FLabels(this),
      FBrush(std::make_unique<TChartBrush>()),
      FPen(std::make_unique<TChartPen>(clBlack)),
      FMarks(std::make_unique<TSeriesMarks>())
{
    // A change inside the brush, pen or marks only repaints; it does not count as a data change.
    // Capturing this is sound because the series owns all three objects.
    auto repaint = [this] { Repaint(); };
    FBrush->OnChange = repaint;
    FPen->OnChange = repaint;
    FMarks->OnChange = repaint;
    // Everything Notification drops (data sources, the series fed by this one) is linked
    // by free notification, so the owner need not tell a series of unrelated siblings: a
    // parent with thousands of detail series frees them in linear time.
    NotifiedOfPeersOnly();
}

TChartSeries::~TChartSeries()
{
    // Only reached without Free() (a series on the stack in a test): still leave no
    // dangling references behind.
    if (FParentChart)
        FParentChart->InternalRemoveSeries(this);
    // Called explicitly so the detail series go while the other members of this series still
    // exist.
    FreeDetail();
}

// Unhooks the series from the outside in: first the chart, then the parent series' detail object,
// then its own points and detail series. The base class teardown comes last because the steps
// before it still use the links and lists.
void TChartSeries::Destroy()
{
    if (FParentChart)
        SetParentChart(nullptr);
    if (FParentSeries && FParentSeries->FDetail)
        FParentSeries->FDetail->DetailDestroyed(this);
    Clear();
    TComponent::Destroy();
}

void TChartSeries::DefineProperties(TMetaClass& meta)
{
    Publish(meta, "Title", &TChartSeries::Title, &TChartSeries::SetTitle, QString());
    Publish(meta, "Active", &TChartSeries::Active, &TChartSeries::SetActive, true);
    Publish(meta, "SeriesColor", &TChartSeries::SeriesColor, &TChartSeries::SetSeriesColor, clDefault);
    Publish(meta, "ShowInLegend", &TChartSeries::ShowInLegend, &TChartSeries::SetShowInLegend, true);
    Publish(meta, "ShowInEditor", &TChartSeries::ShowInEditor, &TChartSeries::SetShowInEditor, true);
    Publish(meta, "ValueFormat", &TChartSeries::ValueFormat, &TChartSeries::SetValueFormat,
            QStringLiteral("#,##0.###"));
    Publish(meta, "PercentFormat", &TChartSeries::PercentFormat, &TChartSeries::SetPercentFormat,
            QStringLiteral("##0.## %"));
    Publish(meta, "DefaultNullValue", &TChartSeries::DefaultNullValue, &TChartSeries::SetDefaultNullValue, 0.0);
    PublishEnum(meta, "HorizAxis", &TChartSeries::HorizAxis, &TChartSeries::SetHorizAxis,
                {"aTopAxis", "aBottomAxis", "aBothHorizAxis"}, aBottomAxis);
    PublishEnum(meta, "VertAxis", &TChartSeries::VertAxis, &TChartSeries::SetVertAxis,
                {"aLeftAxis", "aRightAxis", "aBothVertAxis"}, aLeftAxis);
    PublishSet(meta, "RecalcOptions", &TChartSeries::RecalcOptions, &TChartSeries::SetRecalcOptions,
               {"rOnDelete", "rOnModify", "rOnInsert", "rOnClear"}, DefaultRecalcOptions);
    // These three are published without a setter: the series keeps its own objects and only their
    // contents are set.
    PublishObject(meta, "Brush", &TChartSeries::Brush);
    PublishObject(meta, "Pen", &TChartSeries::Pen);
    PublishObject(meta, "Marks", &TChartSeries::Marks);
    // The chart before the data source: a data source is validated by the chart.
    PublishComponent(meta, "ParentChart", &TChartSeries::ParentChart, &TChartSeries::SetParentChart);
    PublishComponent(meta, "DataSource", &TChartSeries::DataSource, &TChartSeries::SetDataSource);
}

// ---- points ----

const std::shared_ptr<const TPointColors>& TChartSeries::EmptyColors()
{
    // One block serves every emptied series. The static pointer holds a reference of its own, so a
    // series using the block sees a use count of at least 2 and OwnColors copies before writing.
    static const std::shared_ptr<const TPointColors> empty = std::make_shared<const TPointColors>();
    return empty;
}

// Gives a colour block that may be written. Every change to a point's colour must come through
// here, since writing to FColors directly would also recolour the series that share the block.
TPointColors& TChartSeries::OwnColors()
{
    if (FColors.use_count() > 1)
        FColors = std::make_shared<TPointColors>(*FColors);
    return *FColors;
}

void TChartSeries::CheckPointIndex(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw ChartException(QCoreApplication::translate("ChartSeries", "List index out of bounds (%1)").arg(Index));
}

// Adds one entry to each parallel list and raises FCount with them, so an index means the same
// point everywhere. Returns the index of the new point.
int TChartSeries::AppendPoint(double AXValue, double AYValue, const QString& ALabel, TColor AColor)
{
    FXValues->Append(AXValue);
    FYValues->Append(AYValue);
    FLabels.Append(ALabel);
    OwnColors().Append(AColor);
    ++FCount;
    // FMarkTexts is either empty (no custom texts yet) or holds one entry per point, so it grows
    // only once it is in use.
    if (!FMarkTexts.empty())
        FMarkTexts.emplace_back();
    NotifyValueChanged();
    return Count() - 1;
}

int TChartSeries::Add(double AValue, const QString& ALabel, TColor AColor)
{
    // The count before the append serves as X: the first point gets 0, the next 1.
    return AppendPoint(Count(), AValue, ALabel, AColor);
}

int TChartSeries::AddXY(double AXValue, double AYValue, const QString& ALabel, TColor AColor)
{
    return AppendPoint(AXValue, AYValue, ALabel, AColor);
}

int TChartSeries::AddNull(const QString& ALabel)
{
    // A null point still takes a place in the lists, with the default null value as Y; the colour
    // clNone is what marks it as null.
    return AppendPoint(Count(), FDefaultNullValue, ALabel, clNone);
}

void TChartSeries::Reserve(int Capacity)
{
    FXValues->Reserve(Capacity);
    FYValues->Reserve(Capacity);
    FLabels.Reserve(Capacity);
    OwnColors().Reserve(Capacity);
}

void TChartSeries::Delete(int ValueIndex)
{
    CheckPointIndex(ValueIndex);
    Delete(ValueIndex, 1);
}

void TChartSeries::Delete(int Start, int Quantity)
{
    // Comparing with Count() - Quantity avoids a sum that could overflow. With 10 points, Start 8
    // and Quantity 3, 8 > 7 throws and the message names index 10, the last one asked for.
    if (Start < 0 || Quantity < 0 || Start > Count() - Quantity)
        throw ChartException(
            QStringLiteral("List index out of bounds (%1)").arg(Start < 0 ? Start : Start + Quantity - 1));
    if (Quantity == 0)
        return;
    // The size test skips a list that is not in use, such as FMarkTexts while no point has a
    // custom text.
    auto eraseRun = [Start, Quantity](auto& v) {
        if (static_cast<int>(v.size()) >= Start + Quantity)
            v.erase(v.begin() + Start, v.begin() + Start + Quantity);
    };
    FXValues->Erase(Start, Quantity);
    FYValues->Erase(Start, Quantity);
    OwnColors().Erase(Start, Quantity);
    FCount -= Quantity;
    eraseRun(FMarkTexts);
    FLabels.Erase(Start, Quantity);
    // The detail hears of the deletion after the points are gone but before the general
    // notification, so listeners find points and detail in step.
    if (FDetail)
        FDetail->ParentPointsDeleted(Start, Quantity);
    NotifyValueChanged();
}

void TChartSeries::Clear()
{
    // The shared empty blocks rather than emptied ones: a copy may still share the old.
    FXValues->Clear();
    FYValues->Clear();
    // The cast only fits the member's type; the shared empty block is never written, because
    // OwnColors copies it first.
    FColors = std::const_pointer_cast<TPointColors>(EmptyColors());
    FCount = 0;
    FMarkTexts.clear();
    FLabels.Clear();
    FreeDetail();
    // The drawn range would otherwise point at deleted points; -1 stands for none.
    FFirstValueIndex = -1;
    FLastValueIndex = -1;
    NotifyValueChanged();
}

void TChartSeries::FreeDetail()
{
    // Detached first: the detail series freed with the list must not find it on their way out.
    const std::unique_ptr<TSeriesDetailBase> detail = std::move(FDetail);
}

void TChartSeries::SetNull(int ValueIndex, bool Null)
{
    CheckPointIndex(ValueIndex);
    // Null is stored as a colour, leaving X and Y untouched. Clearing it sets clDefault, so a
    // colour the point had of its own before does not come back.
    OwnColors().Set(ValueIndex, Null ? clNone : clDefault);
    if (!IsUpdating())
        Repaint();
}

TColor TChartSeries::ValueColor(int ValueIndex) const
{
    CheckPointIndex(ValueIndex);
    return FColors->Color(ValueIndex);
}

void TChartSeries::SetValueColor(int ValueIndex, TColor AColor)
{
    CheckPointIndex(ValueIndex);
    if (FColors->Color(ValueIndex) == AColor)
        return;
    OwnColors().Set(ValueIndex, AColor);
    // Within an update the repaint is left out, because the last EndUpdate notifies the chart
    // anyway.
    if (!IsUpdating())
        Repaint();
}

TColor TChartSeries::PointColor(int ValueIndex) const
{
    const TColor c = ValueColor(ValueIndex);
    // Only clDefault falls back to the series colour; clNone passes through, so callers can still
    // tell a null point.
    return c == clDefault ? FSeriesColor : c;
}

TChartValueList* TChartSeries::ValuesList(int Index)
{
    switch (Index) {
    case 0:
        return XValues();
    case 1:
        return YValues();
    default:
        throw ChartException(QCoreApplication::translate("ChartSeries", "List index out of bounds (%1)").arg(Index));
    }
}

QString TChartSeries::CustomMarkText(int ValueIndex) const
{
    CheckPointIndex(ValueIndex);
    // A point without a custom text gives an empty string, which GetMarkText takes as the sign to
    // compose one.
    return static_cast<size_t>(ValueIndex) < FMarkTexts.size() ? FMarkTexts[static_cast<size_t>(ValueIndex)]
                                                               : QString();
}

void TChartSeries::SetCustomMarkText(int ValueIndex, const QString& Text)
{
    CheckPointIndex(ValueIndex);
    // The list is created at the first real text, sized to one entry per point; clearing a text
    // that was never set allocates nothing.
    if (FMarkTexts.empty()) {
        if (Text.isEmpty())
            return;
        FMarkTexts.resize(static_cast<size_t>(Count()));
    }
    FMarkTexts[static_cast<size_t>(ValueIndex)] = Text;
    Repaint();
}

// ---- updates and notification ----

void TChartSeries::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored, so the count never drops below zero.
    if (FUpdateCount == 0)
        return;
    // Nested updates notify once, when the outermost ends, whether or not a point changed in
    // between.
    if (--FUpdateCount == 0)
        NotifyValueChanged();
}

void TChartSeries::NotifyValueChanged()
{
    if (FUpdateCount > 0 || HasState(csDestroying))
        return;
    // Series fed by this one reload first; one of them may stop being fed while we walk.
    const std::vector<TChartSeries*> dependents = FDependents;
    // The walk uses a copy because a reload can change FDependents; the search skips a series that
    // an earlier reload has unlinked.
    for (TChartSeries* dependent : dependents)
        if (std::find(FDependents.begin(), FDependents.end(), dependent) != FDependents.end())
            dependent->CheckDataSource();
    // The parent's detail is told only if this series has some recalc option set and the parent is
    // neither in an update nor being destroyed.
    if (FRecalcOptions != 0 && FParentSeries && FParentSeries->FDetail && !FParentSeries->IsUpdating() &&
        !FParentSeries->HasState(csDestroying))
        FParentSeries->FDetail->DetailChanged(this);
    if (FParentChart)
        FParentChart->SeriesDataChanged(this);
}

void TChartSeries::Repaint()
{
    if (FParentChart)
        FParentChart->Invalidate();
}

void TChartSeries::BroadcastChange(TChartSeriesEvent Event)
{
    if (!FParentChart)
        return;
    // Listeners get the event before the chart is invalidated. Without a chart there is no one to
    // tell, and the setting is simply kept.
    FParentChart->BroadcastSeriesEvent(Event, this);
    FParentChart->Invalidate();
}

// ---- settings ----

void TChartSeries::SetTitle(const QString& Value)
{
    if (FTitle == Value)
        return;
    FTitle = Value;
    BroadcastChange(seChangeTitle);
}

void TChartSeries::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    FActive = Value;
    BroadcastChange(seChangeActive);
}

void TChartSeries::SetSeriesColor(TColor Value)
{
    FColorFromPalette = false;  // chosen, so a palette change leaves it
    if (FSeriesColor == Value)
        return;
    StoreSeriesColor(Value);
    BroadcastChange(seChangeColor);
}

void TChartSeries::StoreSeriesColor(TColor Value)
{
    // The chart is told before the field changes and gets both the old and the new colour.
    if (FParentChart)
        FParentChart->SeriesColorChanged(FSeriesColor, Value);
    FSeriesColor = Value;
}

// Like the format and axis setters below, this repaints without a series event; title, active
// state and colour do broadcast one.
void TChartSeries::SetShowInLegend(bool Value)
{
    if (FShowInLegend == Value)
        return;
    FShowInLegend = Value;
    Repaint();
}

void TChartSeries::SetValueFormat(const QString& Value)
{
    if (FValueFormat == Value)
        return;
    FValueFormat = Value;
    Repaint();
}

void TChartSeries::SetPercentFormat(const QString& Value)
{
    if (FPercentFormat == Value)
        return;
    FPercentFormat = Value;
    Repaint();
}

void TChartSeries::SetHorizAxis(THorizAxis Value)
{
    if (FHorizAxis == Value)
        return;
    FHorizAxis = Value;
    Repaint();
}

void TChartSeries::SetVertAxis(TVertAxis Value)
{
    if (FVertAxis == Value)
        return;
    FVertAxis = Value;
    Repaint();
}

// ---- marks ----

QString TChartSeries::GetMarkText(int ValueIndex)
{
    // A custom text wins over the mark style. OnGetMarkText runs last in either case and can still
    // change the text, which it gets by reference.
    QString text = CustomMarkText(ValueIndex);
    if (text.isEmpty()) {
        const double value = MandatoryValueList()->Value(ValueIndex);
        const QString& label = FLabels.Label(ValueIndex);
        auto valueText = [&] { return FormatFloat(FValueFormat, value); };
        auto percentText = [&] {
            const double total = MandatoryValueList()->Total();
            // A value of 50 in a total of 200 gives 50 * 100 / 200 = 25. A total of 0 gives 0
            // instead of a division by zero.
            return FormatFloat(FPercentFormat, total == 0 ? 0.0 : value * 100.0 / total);
        };
        auto ofTotal = [&] {
            return percentText() + QStringLiteral(" of ") + FormatFloat(FValueFormat, MandatoryValueList()->Total());
        };
        // Label "A" and rest "25 %" give "A 25 %"; without a label the rest stands alone, with no
        // leading space.
        auto withLabel = [&](const QString& rest) { return label.isEmpty() ? rest : label + QLatin1Char(' ') + rest; };
        switch (FMarks->Style()) {
        case smsValue:
            text = valueText();
            break;
        case smsPercent:
            text = percentText();
            break;
        case smsLabel:
        case smsLegend:
            // An empty label falls back to the value, so the mark is not left blank.
            text = label.isEmpty() ? valueText() : label;
            break;
        case smsLabelPercent:
            text = withLabel(percentText());
            break;
        case smsLabelValue:
            text = withLabel(valueText());
            break;
        case smsPercentTotal:
            text = ofTotal();
            break;
        case smsLabelPercentTotal:
            text = withLabel(ofTotal());
            break;
        case smsXValue:
            text = FormatFloat(FValueFormat, XValue(ValueIndex));
            break;
        }
    }
    if (OnGetMarkText)
        OnGetMarkText(this, ValueIndex, text);
    return text;
}

void TChartSeries::SetDrawnRange(int First, int Last)
{
    // Stored as given, with no check and no repaint; Clear sets both back to -1.
    FFirstValueIndex = First;
    FLastValueIndex = Last;
}

int TChartSeries::Clicked(int, int) const
{
    // The base class has no shape to test, so it reports no point hit.
    return -1;
}

// ---- chart ----

void TChartSeries::SetParentChart(TCustomAxisPanel* Value)
{
    // Setting the same chart again must not remove and re-add the series. FParentChart is not
    // assigned here: the link is left to the chart's remove and insert calls, and the old chart
    // lets go before the new one takes over.
    if (FParentChart == Value)
        return;
    if (FParentChart)
        FParentChart->InternalRemoveSeries(this);
    if (Value)
        Value->InternalAddSeries(this);
}

// ---- detail series ----

TSeriesDetailBase& TChartSeries::Detail()
{
    // Created at first use, by DetailFactory if one is set and as the plain base class otherwise.
    // Code that only wants to know whether a detail exists must test FDetail, since this call
    // makes one.
    if (!FDetail)
        FDetail = DetailFactory ? DetailFactory(this) : std::make_unique<TSeriesDetailBase>(this);
    return *FDetail;
}

// ---- data sources ----

TDataSourcesList& TChartSeries::DataSources()
{
    if (!FDataSources)
        FDataSources = std::make_unique<TDataSourcesList>(this);
    return *FDataSources;
}

TComponent* TChartSeries::DataSource() const
{
    // Asks without creating the list. The first entry counts as the data source; others may follow
    // it.
    return FDataSources ? FDataSources->First() : nullptr;
}

void TChartSeries::SetDataSource(TComponent* Value)
{
    // Null detaches the current source; DataSourceRemoved then empties the whole list, further
    // sources included.
    if (!Value) {
        if (TComponent* current = DataSource())
            DataSourceRemoved(current);
        return;
    }

    // Validate before anything changes.
    if (FParentChart) {
        if (!FParentChart->IsValidDataSource(this, Value))
            throw ChartException(QStringLiteral("No valid DataSource: %1")
                                     .arg(Value->Name().isEmpty() ? Value->ClassName() : Value->Name()));
    } else {
        throw ChartException(QStringLiteral("No ParentChart to validate DataSource"));
    }

    TDataSourcesList& list = DataSources();
    // A source already listed is left alone: no hand-over and no reload.
    if (list.Contains(Value))
        return;
    // The hand-over below moves a source owned by its previous series to this one; what
    // could refuse that move is checked now, so a refusal leaves both series as they were.
    if (auto* source = dynamic_cast<ISeriesSource*>(Value);
        source && source->Series() && source->Series() != this && Value->Owner() == source->Series())
        ValidateInsert(Value);
    // While loading, sources add up, so a stored design can name several for one series.
    if (!HasState(csLoading))
        list.Clear();  // the new source replaces every other
    list.Add(Value);
    ManualData = false;
    FreeNotification(Value);

    // Hand-over of a series source that fills another series (or none) so far.
    if (auto* source = dynamic_cast<ISeriesSource*>(Value); source && source->Series() != this) {
        // The source is closed while it changes series and reopened only if it was open before, so
        // it never runs half moved.
        const bool wasActive = source->Active();
        source->Close();
        TChartSeries* previous = source->Series();
        if (previous) {
            // The previous series forgets the source too, so neither keeps a reference the
            // other's destruction would no longer clear.
            previous->ForgetDataSource(Value);
            // A source owned by its previous series would be destroyed along with it, so its
            // ownership moves too; one owned elsewhere keeps its owner.
            if (Value->Owner() == previous)
                InsertComponent(Value);
            previous->RemoveFreeNotification(Value);
        }
        source->StoreSeries(this);
        FreeNotification(Value);
        if (wasActive)
            source->Open();
    }

    CheckDataSource();
}

void TChartSeries::CheckDataSource()
{
    // Does nothing during an update or without a chart, as the chart does the loading.
    if (FUpdateCount == 0 && FParentChart)
        FParentChart->CheckDatasource(this);
}

void TChartSeries::DataSourceRemoved(TComponent* AComponent)
{
    // A series being destroyed only shortens its list; detaching and reloading would be work for a
    // series about to go.
    if (HasState(csDestroying)) {
        if (FDataSources)
            FDataSources->Remove(AComponent);
        return;
    }
    if (AComponent)
        RemoveFreeNotification(AComponent);
    // A series that has left its chart still tells its source, as the chart would, so
    // that every detach ends alike: the source inactive and without a series.
    if (DataSource()) {
        if (FParentChart)
            FParentChart->DetachSeriesSource(this, AComponent);
        else
            TCustomAxisPanel::DetachSourceFromSeries(this, AComponent);
    }
    // Losing the first source empties the whole list, and the check then runs without one. Losing
    // a further source that is still listed only triggers a new check.
    if (AComponent && AComponent == DataSource()) {
        FDataSources->Clear();
        CheckDataSource();
    } else if (AComponent && FDataSources && FDataSources->Contains(AComponent)) {
        CheckDataSource();
    }
}

void TChartSeries::ForgetDataSource(TComponent* AComponent)
{
    // Unlike DataSourceRemoved, this neither detaches the source nor reloads, because
    // SetDataSource calls it halfway through handing the source to another series.
    if (!AComponent || !FDataSources || !FDataSources->Remove(AComponent))
        return;
    RemoveFreeNotification(AComponent);
}

void TChartSeries::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove || !AComponent)
        return;
    // Only what is going away is dropped; a component merely changing owner stays linked.
    if (!AComponent->HasState(csDestroying))
        return;
    // A destroyed series that was fed by this one must leave FDependents, or the next
    // NotifyValueChanged would call into freed memory.
    if (auto* series = dynamic_cast<TChartSeries*>(AComponent))
        FDependents.erase(std::remove(FDependents.begin(), FDependents.end(), series), FDependents.end());
    if (FDataSources && FDataSources->Contains(AComponent)) {
        if (AComponent != DataSource())
            FDataSources->Remove(AComponent);  // a further source: it must not stay listed
        DataSourceRemoved(AComponent);
    }
}

// ---- copying ----

void TChartSeries::AssignFormat(const TChartSeries& Source)
{
    // Compared before the store, since the two colours are equal afterwards. The result decides
    // between a colour event and a plain repaint at the end.
    const bool colorChanged = FSeriesColor != Source.FSeriesColor;
    StoreSeriesColor(Source.FSeriesColor);
    // The palette flag is copied as well, so a colour taken from the palette stays open to palette
    // changes. Calling SetSeriesColor instead would clear it.
    FColorFromPalette = Source.FColorFromPalette;
    FBrush->Assign(*Source.FBrush);
    FPen->Assign(*Source.FPen);
    FMarks->Assign(*Source.FMarks);
    FShowInLegend = Source.FShowInLegend;
    FValueFormat = Source.FValueFormat;
    FPercentFormat = Source.FPercentFormat;
    FHorizAxis = Source.FHorizAxis;
    FVertAxis = Source.FVertAxis;
    FRecalcOptions = Source.FRecalcOptions;
    FDefaultNullValue = Source.FDefaultNullValue;
    FXValues->SetDateTime(Source.FXValues->DateTime());
    FYValues->SetDateTime(Source.FYValues->DateTime());
    if (colorChanged)
        BroadcastChange(seChangeColor);
    else
        Repaint();
}

void TChartSeries::AssignValues(const TChartSeries& Source)
{
    // Assigning a series to itself would otherwise run Clear in AdoptPoints and lose its detail
    // series.
    if (&Source == this)
        return;
    AdoptPoints(Source.SharePoints());
}

TSeriesPoints TChartSeries::SharePoints() const
{
    // Hands out the blocks of X, Y, colours and labels without copying the points; the mark texts
    // are copied.
    return {FXValues->Shared(), FYValues->Shared(), FColors, FLabels.Shared(), FMarkTexts};
}

void TChartSeries::AdoptPoints(const TSeriesPoints& Points)
{
    BeginUpdate();
    // EndUpdate has to run even if a step throws, or the update count would stay up and the series
    // would never notify again.
    TryFinally(
        [&] {
            // Clear also frees the detail series, which belong to the old points; those of the
            // source are not copied.
            Clear();
            FXValues->Share(Points.X);
            FYValues->Share(Points.Y);
            // FCount is set by hand because the lists are swapped whole rather than filled through
            // AppendPoint.
            FCount = FYValues->Count();
            // The block may still be in use by the source; OwnColors makes a private copy before
            // this series first writes to it.
            FColors = std::const_pointer_cast<TPointColors>(Points.Colors);
            FLabels.Adopt(Points.Labels);
            FMarkTexts = Points.MarkTexts;
        },
        [&] { EndUpdate(); });
}

void TChartSeries::Assign(const TPersistent& Source)
{
    auto* series = dynamic_cast<const TChartSeries*>(&Source);
    if (!series)
        return TComponent::Assign(Source);
    // Format, title and active state come before the points, so the data notification at the end
    // finds the new settings in place. Data sources and the parent chart are not copied here.
    AssignFormat(*series);
    SetTitle(series->FTitle);
    SetActive(series->FActive);
    AssignValues(*series);
}

// SPDX-License-Identifier: MIT
#include "platform/chartui/file/ChartFile.h"

#include "platform/chart/ChartClasses.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/CustomChart.h"
#include "platform/chartui/view/Chart.h"
#include "platform/core/Exception.h"
#include "platform/core/OutputFile.h"
#include "platform/core/Publish.h"
#include "platform/core/SmallFile.h"
#include "platform/core/Stream.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QSet>

#include <memory>

namespace {

// The points of one series, packed: a magic word, the value lists (name, date flag),
// the count, every list's values, the colours and the labels. Lengths are checked
// against what is left, so damaged bytes fail instead of asking for huge memory.
constexpr quint32 PointsMagic = 0x31505443;  // "CTP1"

struct TDecodedPoints {
    struct TList {
        QString Name;
        bool DateTime = false;
        std::vector<double> Values;
    };
    std::vector<TList> Lists;
    std::vector<qint32> Colors;
    std::vector<QString> Labels;
};

void WriteText(QDataStream& out, const QString& Text)
{
    const QByteArray utf8 = Text.toUtf8();
    out << quint32(utf8.size());
    out.writeRawData(utf8.constData(), int(utf8.size()));
}

QByteArray EncodePoints(const TChartSeries& Series)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    const int lists = Series.ValuesListCount();
    const int count = Series.Count();
    out << PointsMagic << quint32(lists);
    for (int l = 0; l < lists; ++l) {
        WriteText(out, Series.ValuesList(l)->Name());
        out << quint8(Series.ValuesList(l)->DateTime() ? 1 : 0);
    }
    out << quint32(count);
    for (int l = 0; l < lists; ++l)
        for (double v : Series.ValuesList(l)->Values())
            out << v;
    for (int i = 0; i < count; ++i)
        out << qint32(Series.ValueColor(i));
    for (int i = 0; i < count; ++i)
        WriteText(out, Series.Labels().Label(i));
    return bytes;
}

class TPointsReader {
public:
    explicit TPointsReader(const QByteArray& Bytes) : FBytes(Bytes) {}

    TDecodedPoints Read()
    {
        TDecodedPoints points;
        if (U32() != PointsMagic)
            Fail();
        const quint32 lists = U32();
        // A series keeps a handful of value lists; anything more is damage.
        if (lists == 0 || lists > 16)
            Fail();
        points.Lists.resize(lists);
        for (auto& list : points.Lists) {
            list.Name = Text();
            list.DateTime = Byte() != 0;
        }
        const quint32 count = U32();
        // Each point needs at least its values, its colour and its label length.
        if (quint64(count) * (8ull * lists + 8ull) > quint64(Left()))
            Fail();
        for (auto& list : points.Lists) {
            list.Values.resize(count);
            for (double& v : list.Values)
                v = Double();
        }
        points.Colors.resize(count);
        for (qint32& c : points.Colors)
            c = qint32(U32());
        points.Labels.resize(count);
        for (QString& label : points.Labels)
            label = Text();
        if (Left() != 0)
            Fail();
        return points;
    }

private:
    [[noreturn]] static void Fail()
    {
        throw EReadError(QCoreApplication::translate("ChartFile", "Damaged point data"));
    }
    qsizetype Left() const { return FBytes.size() - FPos; }
    const char* Take(qsizetype n)
    {
        if (n < 0 || n > Left())
            Fail();
        const char* p = FBytes.constData() + FPos;
        FPos += n;
        return p;
    }
    quint8 Byte() { return quint8(*Take(1)); }
    quint32 U32()
    {
        const auto* p = reinterpret_cast<const unsigned char*>(Take(4));
        return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    }
    double Double()
    {
        const char* p = Take(8);
        QDataStream in(QByteArray::fromRawData(p, 8));
        in.setByteOrder(QDataStream::LittleEndian);
        in.setFloatingPointPrecision(QDataStream::DoublePrecision);
        double v = 0;
        in >> v;
        return v;
    }
    QString Text()
    {
        const quint32 n = U32();
        const char* p = Take(qsizetype(n));
        return QString::fromUtf8(p, qsizetype(n));
    }

    const QByteArray& FBytes;
    qsizetype FPos = 0;
};

}  // namespace

// The root of a chart file: the chart, its series and their points, all owned here.
class TChartFile : public TComponent {
    CC_CLASS(TChartFile)
public:
    explicit TChartFile(TComponent* AOwner) : TComponent(AOwner) {}

    void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override
    {
        Q_UNUSED(Root);
        for (int i = 0; i < ComponentCount(); ++i)
            Proc(Components(i));
    }
};

// The points of one series of a chart file.
class TChartFilePoints : public TComponent {
    CC_CLASS(TChartFilePoints)
public:
    explicit TChartFilePoints(TComponent* AOwner) : TComponent(AOwner) {}

    TChartSeries* Series() const { return FSeries; }
    void SetSeries(TChartSeries* Value) { FSeries = Value; }
    QByteArray Data() const { return FSeries ? EncodePoints(*FSeries) : QByteArray(); }
    // Checked at once, so that damage fails while the file is read.
    void SetData(const QByteArray& Value) { FPoints = std::make_unique<TDecodedPoints>(TPointsReader(Value).Read()); }

    void Loaded() override
    {
        TComponent::Loaded();
        if (FSeries && FPoints)
            Apply(*FSeries, *FPoints);
    }

    static void DefineProperties(TMetaClass& meta)
    {
        PublishComponent(meta, "Series", &TChartFilePoints::Series, &TChartFilePoints::SetSeries);
        PublishBinary(meta, "Data", &TChartFilePoints::Data, &TChartFilePoints::SetData);
    }

private:
    static void Apply(TChartSeries& Series, const TDecodedPoints& Points)
    {
        const int count = static_cast<int>(Points.Colors.size());
        const int lists = std::min<int>(Series.ValuesListCount(), static_cast<int>(Points.Lists.size()));
        Series.BeginUpdate();
        Series.Clear();
        Series.Reserve(count);
        for (int i = 0; i < count; ++i) {
            const double x = Points.Lists[0].Values[size_t(i)];
            const double y = Points.Lists.size() > 1 ? Points.Lists[1].Values[size_t(i)] : 0.0;
            Series.AddXY(x, y, Points.Labels[size_t(i)], Points.Colors[size_t(i)]);
        }
        for (int l = 0; l < lists; ++l) {
            TChartValueList& list = *Series.ValuesList(l);
            list.SetDateTime(Points.Lists[size_t(l)].DateTime);
            if (l > 1)
                list.Values() = Points.Lists[size_t(l)].Values;
        }
        Series.EndUpdate();
    }

    TChartSeries* FSeries = nullptr;
    std::unique_ptr<TDecodedPoints> FPoints;
};

CC_DEFINE_CLASS(TChartFile, TComponent)
CC_DEFINE_CLASS_PROPS(TChartFilePoints, TComponent)

namespace {

// Place, name and links belong to the window the chart sits on, not to the chart file.
const QSet<QString>& NotCopied()
{
    static const QSet<QString> names = {"Name", "Left",           "Top",      "Width",  "Height", "Align", "TabOrder",
                                        "Hint", "ParentShowHint", "ShowHint", "Visible"};
    return names;
}

// Copies every published setting of Source that Target's class has as well, nested
// objects included; references and events stay as they are.
void CopyPublished(const TObject& Source, TObject& Target, bool TopLevel)
{
    for (const TPropertyInfo* info : Source.ClassType().AllProperties()) {
        if (TopLevel && NotCopied().contains(info->Name))
            continue;
        const TPropertyInfo* target = Target.ClassType().FindProperty(info->Name);
        if (!target || target->Kind != info->Kind)
            continue;
        switch (info->Kind) {
        case TPropertyKind::Object: {
            TObject* from = info->GetObject(const_cast<TObject&>(Source));
            TObject* to = target->GetObject(Target);
            if (from && to)
                CopyPublished(*from, *to, false);
            break;
        }
        case TPropertyKind::Component:
        case TPropertyKind::Event:
            break;
        default:
            if (info->Get && target->Set)
                target->Set(Target, info->Get(Source));
            break;
        }
    }
}

// Frees the file's own components however reading or writing ends.
TCustomChart* ChartOf(TChartFile& File)
{
    for (int i = 0; i < File.ComponentCount(); ++i)
        if (auto* chart = dynamic_cast<TCustomChart*>(File.Components(i)))
            return chart;
    return nullptr;
}

}  // namespace

void RegisterChartFileClasses()
{
    RegisterChartViewClasses();
    RegisterClass(TChartFile::StaticClass());
    RegisterClass(TChartFilePoints::StaticClass());
}

QString ChartFileExtension()
{
    return QStringLiteral("cchart");
}

QString ChartFileText(TCustomChart& Chart)
{
    RegisterChartFileClasses();
    const TComponentPtr<TChartFile> scratch(new TChartFile(nullptr));
    TChartFile& file = *scratch;
    file.SetName(QStringLiteral("ChartFile"));
    auto* chart = static_cast<TCustomChart*>(Chart.ClassType().CreateInstance(&file));
    chart->SetName(Chart.Name().isEmpty() ? QStringLiteral("Chart1") : Chart.Name());
    CopyPublished(Chart, *chart, true);
    // Copies of the series, so that what ties the originals to the window (data sources,
    // parents, detail lists, handlers) stays out of the file. Every series the chart holds
    // goes in with the points it shows, a fed one and one that a source made too: opened
    // again, on a machine without the database or the sheet behind it, the file shows
    // the same chart as plain series.
    std::vector<TChartSeries*> copies;
    for (int i = 0; i < Chart.SeriesCount(); ++i) {
        const TChartSeries* original = Chart.Series(i);
        auto* copy = static_cast<TChartSeries*>(original->ClassType().CreateInstance(&file));
        const bool nameFree = !original->Name().isEmpty() && !file.FindComponent(original->Name());
        copy->SetName(nameFree ? original->Name() : UniqueComponentName(&file, QStringLiteral("Series")));
        copy->Assign(*original);
        // What a copy for another chart keeps its own (AutoBarSize) belongs in the file.
        CopyPublished(*original, *copy, true);
        copy->SetParentChart(chart);
        copies.push_back(copy);
    }
    for (TChartSeries* copy : copies) {
        if (copy->Count() == 0)
            continue;
        auto* points = new TChartFilePoints(&file);
        points->SetName(copy->Name() + QStringLiteral("Points"));
        points->SetSeries(copy);
    }
    return WriteComponentText(file);
}

void SaveChartFile(TCustomChart& Chart, const QString& FileName)
{
    WriteOutputFile(FileName, ChartFileText(Chart).toUtf8());
}

void ReadChartFileText(const QString& Text, TCustomChart& Chart)
{
    RegisterChartFileClasses();
    const TComponentPtr<TChartFile> scratch(new TChartFile(nullptr));
    ReadComponentText(Text, *scratch);
    TCustomChart* loaded = ChartOf(*scratch);
    if (!loaded)
        throw EReadError(QCoreApplication::translate("ChartFile", "Not a chart file: it holds no chart"));

    // Everything is read: only now does the chart change.
    CopyPublished(*loaded, Chart, true);
    while (Chart.SeriesCount() > 0) {
        TChartSeries* old = Chart.Series(Chart.SeriesCount() - 1);
        Chart.RemoveSeries(old);
        old->Free();
    }
    TComponent* owner = Chart.Owner() ? Chart.Owner() : &Chart;
    while (loaded->SeriesCount() > 0) {
        TChartSeries* series = loaded->Series(0);
        scratch->RemoveComponent(series);
        if (series->Name().isEmpty() || owner->FindComponent(series->Name()))
            series->SetName(UniqueComponentName(owner, QStringLiteral("Series")));
        owner->InsertComponent(series);
        Chart.AddSeries(series);
    }
}

void LoadChartFile(TCustomChart& Chart, const QString& FileName)
{
    // A chart file may come from anywhere (a command line, a double click): a FIFO or a
    // device is refused instead of read for ever.
    const TSmallFile file = ReadSmallFile(FileName, SmallFileLimits::DocumentBytes);
    if (!file.Ok())
        throw Exception(QCoreApplication::translate("ChartFile", "Cannot read file %1: %2").arg(FileName, file.Error));
    try {
        ReadChartFileText(QString::fromUtf8(file.Bytes), Chart);
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        // "Line 1: 'object' expected." alone does not say which file was meant.
        throw Exception(QCoreApplication::translate("ChartFile", "Cannot read file %1: %2").arg(FileName, e.Message()));
    }
}

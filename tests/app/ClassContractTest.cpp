// SPDX-License-Identifier: MIT
// Contracts every class of the registry keeps, checked over all of them at once so a class
// added later is held to them without a test of its own: Assign carries every published
// property (nested settings objects included), and a component written as text and read
// back has the same published properties. The chart grid's item model also passes Qt's
// own model checks.
#include "app/ProgramStart.h"
#include "platform/chart/BarSeries.h"
#include "platform/chartui/grid/ChartGrid.h"
#include "platform/chartui/grid/ChartGridModel.h"
#include "platform/chartui/view/Chart.h"
#include "platform/core/Component.h"
#include "platform/core/Exception.h"
#include "platform/core/MetaClass.h"
#include "platform/core/Stream.h"
#include "platform/forms/Form.h"

#include <QAbstractItemModelTester>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A published property reached from an object through nested settings objects.
struct TPropertyPath {
    QString Name;  // dotted, as a stored design names it
    std::vector<const TPropertyInfo*> Chain;
};

TObject* Walk(TObject& Root, const TPropertyPath& Path)
{
    TObject* at = &Root;
    for (size_t i = 0; at && i + 1 < Path.Chain.size(); ++i)
        at = Path.Chain[i]->GetObject(*at);
    return at;
}

bool IsValueKind(TPropertyKind Kind)
{
    return Kind != TPropertyKind::Object && Kind != TPropertyKind::Component && Kind != TPropertyKind::Event &&
           Kind != TPropertyKind::Binary;
}

// Every value property of Object's class and of the settings objects nested in it.
void CollectPaths(TObject& Object, const QString& Prefix, std::vector<const TPropertyInfo*> Chain,
                  std::vector<TPropertyPath>& Paths, int Depth = 0)
{
    for (const TPropertyInfo* p : Object.ClassType().AllProperties()) {
        // A component's name is its identity, not a setting that Assign copies.
        if (Depth == 0 && p->Name == u"Name")
            continue;
        auto chain = Chain;
        chain.push_back(p);
        if (p->Kind == TPropertyKind::Object) {
            if (TObject* nested = p->GetObject(Object); nested && Depth < 6)
                CollectPaths(*nested, Prefix + p->Name + u'.', chain, Paths, Depth + 1);
        } else if (IsValueKind(p->Kind)) {
            Paths.push_back({Prefix + p->Name, chain});
        }
    }
}

// A value unlike the current one, of the property's kind.
QVariant Changed(const TPropertyInfo& Info, const QVariant& Current)
{
    switch (Info.Kind) {
    case TPropertyKind::Integer:
        return Current.toInt() + 3;
    case TPropertyKind::Float:
        return Current.toDouble() + 0.25;
    case TPropertyKind::Boolean:
        return !Current.toBool();
    case TPropertyKind::String:
        return Current.toString() + QStringLiteral("x");
    case TPropertyKind::Enum: {
        if (Info.EnumNames.size() < 2)
            return Current;
        return (Current.toInt() + 1) % static_cast<int>(Info.EnumNames.size());
    }
    case TPropertyKind::Set:
        return Current.toInt() ^ 1;
    case TPropertyKind::StringList:
        return Current.toStringList() << QStringLiteral("contract");
    default:
        return Current;
    }
}

// Sets every property it can away from its value; a setter that refuses a value leaves
// that property as it was (ranges, properties that need a data set).
void ChangeAll(TObject& Object, const std::vector<TPropertyPath>& Paths)
{
    for (const TPropertyPath& path : Paths) {
        TObject* holder = Walk(Object, path);
        const TPropertyInfo& info = *path.Chain.back();
        if (!holder || !info.Set)
            continue;
        try {
            info.Set(*holder, Changed(info, info.Get(*holder)));
        } catch (const Exception&) {
        }
    }
}

std::vector<std::pair<QString, QVariant>> Values(TObject& Object, const std::vector<TPropertyPath>& Paths)
{
    std::vector<std::pair<QString, QVariant>> values;
    for (const TPropertyPath& path : Paths)
        if (TObject* holder = Walk(Object, path))
            values.emplace_back(path.Name, path.Chain.back()->Get(*holder));
    return values;
}

void ExpectSameValues(TObject& Expected, TObject& Actual, const std::vector<TPropertyPath>& Paths)
{
    const auto expected = Values(Expected, Paths);
    const auto actual = Values(Actual, Paths);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(actual[i].second == expected[i].second)
            << expected[i].first.toStdString() << ": " << actual[i].second.toString().toStdString() << " instead of "
            << expected[i].second.toString().toStdString();
}

// Properties a class's Assign leaves alone on purpose, with why.
struct TKeptProperty {
    const char* Class;  // the class that declares the property
    const char* Property;
    const char* Why;
};
const TKeptProperty KeptByAssign[] = {
    {"TBarSeries", "AutoBarSize", "it belongs to the chart the series is shown in: a copy keeps its own"},
    {"TChartSeries", "ShowInEditor", "whether the editor lists a series is up to the source that made it, not a look"},
};

bool KeptOnPurpose(const TMetaClass& Class, const TPropertyPath& Path)
{
    for (const TKeptProperty& kept : KeptByAssign) {
        if (Path.Name != QLatin1String(kept.Property))
            continue;
        for (const TMetaClass* c = &Class; c; c = c->ClassParent())
            if (c->ClassName() == QLatin1String(kept.Class))
                return true;
    }
    return false;
}

// An object of the class, and how it goes again.
struct TInstance {
    TObject* Object = nullptr;
    std::function<void()> Free;
};

TInstance Make(const TMetaClass& Class, TComponent* Owner)
{
    TObject* object = Class.CreateInstance(Owner);
    if (auto* component = dynamic_cast<TComponent*>(object))
        return {object, [component] { component->Free(); }};
    return {object, [object] { delete object; }};
}

class ClassContract : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterProgramClasses(); }
    void SetUp() override { Owner = new TComponent(nullptr); }
    void TearDown() override { Owner->Free(); }

    // The registered classes that can be made, with the persistent classes nested in them
    // (a chart's legend, a series' marks), each once.
    std::vector<const TMetaClass*> Classes()
    {
        std::vector<const TMetaClass*> classes;
        std::function<void(const TMetaClass&)> add = [&](const TMetaClass& cls) {
            if (cls.IsAbstract() || std::find(classes.begin(), classes.end(), &cls) != classes.end())
                return;
            if (!cls.InheritsFrom(TPersistent::StaticClass()))
                return;
            classes.push_back(&cls);
            TInstance probe = Make(cls, Owner);
            for (const TPropertyInfo* p : cls.AllProperties())
                if (p->Kind == TPropertyKind::Object)
                    if (TObject* nested = p->GetObject(*probe.Object))
                        add(nested->ClassType());
            probe.Free();
        };
        for (const TMetaClass* cls : RegisteredClasses())
            add(*cls);
        return classes;
    }

    TComponent* Owner = nullptr;
};

TEST_F(ClassContract, AssignCarriesEveryPublishedProperty)
{
    int checked = 0;
    for (const TMetaClass* cls : Classes()) {
        SCOPED_TRACE(cls->ClassName().toStdString());
        TInstance source = Make(*cls, Owner);
        TInstance target = Make(*cls, Owner);
        std::vector<TPropertyPath> paths;
        CollectPaths(*source.Object, QString(), {}, paths);
        ChangeAll(*source.Object, paths);
        std::erase_if(paths, [&](const TPropertyPath& path) { return KeptOnPurpose(*cls, path); });
        try {
            static_cast<TPersistent*>(target.Object)->Assign(*static_cast<TPersistent*>(source.Object));
            ExpectSameValues(*source.Object, *target.Object, paths);
            ++checked;
        } catch (const EConvertError&) {
            // The class takes no Assign at all ("Cannot assign a ... to a ..."): nothing to carry.
        }
        target.Free();
        source.Free();
    }
    EXPECT_GE(checked, 10);
}

TEST_F(ClassContract, AComponentWrittenAndReadBackHasTheSameProperties)
{
    int checked = 0;
    for (const TMetaClass* cls : Classes()) {
        // A form is made from its stored design, not bare from its class; the window tests
        // read that design.
        if (!cls->InheritsFrom(TComponent::StaticClass()) || cls->InheritsFrom(TForm::StaticClass()))
            continue;
        SCOPED_TRACE(cls->ClassName().toStdString());
        TInstance source = Make(*cls, Owner);
        auto& component = *static_cast<TComponent*>(source.Object);
        component.SetName(QStringLiteral("Contract1"));
        std::vector<TPropertyPath> paths;
        CollectPaths(component, QString(), {}, paths);
        ChangeAll(component, paths);
        const QString text = WriteComponentText(component);
        auto* holder = new TComponent(nullptr);
        try {
            TComponent* read = CreateComponentFromText(text, holder);
            ExpectSameValues(component, *read, paths);
            ++checked;
        } catch (const Exception& e) {
            ADD_FAILURE() << "the text it wrote does not read back: " << e.Message().toStdString() << "\n"
                          << text.toStdString();
        }
        holder->Free();
        source.Free();
    }
    EXPECT_GE(checked, 5);
}

TEST(ChartGridModelContract, PassesQtsModelChecksThroughSeriesChanges)
{
    RegisterProgramClasses();
    QStringList problems;
    static QStringList* sink = nullptr;
    sink = &problems;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type != QtDebugMsg && type != QtInfoMsg && sink)
                *sink << text;
        });
    auto* owner = new TComponent(nullptr);
    auto* chart = new TChart(owner);
    auto* grid = new TChartGrid(owner);
    grid->SetChart(chart);
    {
        QAbstractItemModelTester tester(grid->Model(), QAbstractItemModelTester::FailureReportingMode::Warning);
        TChartSeries* first = chart->AddSeries(TBarSeries::StaticClass());
        for (int i = 0; i < 40; ++i)
            first->Add(i * 1.5, QStringLiteral("L%1").arg(i));
        TChartSeries* second = chart->AddSeries(TBarSeries::StaticClass());
        second->Add(7, QStringLiteral("only"));
        second->SetTitle(QStringLiteral("Second"));
        first->Clear();
        second->Free();
        chart->RemoveAllSeries();
    }
    owner->Free();
    qInstallMessageHandler(previous);
    sink = nullptr;
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

}  // namespace

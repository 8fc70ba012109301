// SPDX-License-Identifier: MIT
#include "common/QtPrinters.h"
#include "platform/core/Component.h"
#include "platform/core/Control.h"
#include "platform/core/Exception.h"
#include "platform/core/Publish.h"
#include "platform/core/Stream.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Defines small component classes with published properties, writes them to text with
// WriteComponentText and reads that text back into an existing board or a new root. The readers
// find classes by name, so the classes must be registered before a test reads. While reading, the
// setters and Loaded methods record the component state in the objects and in a shared log, and a
// counter of live pieces shows leaks. The later tests feed broken, oversized and randomly damaged
// text and check that a failure undoes what was made. The last one covers controls, whose blocks
// follow their parents.
enum TShade { shLight, shMedium, shDark };
enum TTrait : unsigned { trRound = 1u << 0, trHeavy = 1u << 1, trShiny = 1u << 2 };

// Filled by the Loaded methods of TPiece and TBoard, in the order of their calls; SetUp empties it
// so that entries of an earlier test don't count.
std::vector<QString> LoadedLog;
// Raised in TPiece's constructor and lowered in its destructor. Boards and labels are not counted,
// so a balanced number speaks for the pieces alone.
int LivePieces = 0;

// A nested object, stored as dotted properties of its holder.
class TPieceLabel : public TPersistent {
    CC_CLASS(TPieceLabel)
public:
    QString Text() const { return FText; }
    void SetText(const QString& Value) { FText = Value; }
    int Size() const { return FSize; }
    void SetSize(int Value) { FSize = Value; }
    // The last argument is the default, and a value equal to it is left out of the text. It must
    // therefore match what a new object starts with: were it 12 while FSize starts at 10, a stored
    // 12 would come back as 10.
    static void DefineProperties(TMetaClass& meta)
    {
        Publish(meta, "Text", &TPieceLabel::Text, &TPieceLabel::SetText, QString());
        Publish(meta, "Size", &TPieceLabel::Size, &TPieceLabel::SetSize, 10);
    }

private:
    QString FText;
    int FSize = 10;
};
CC_DEFINE_CLASS_PROPS(TPieceLabel, TPersistent)

// A component with a property of every kind; it records what it sees while being read.
class TPiece : public TComponent {
    CC_CLASS(TPiece)
public:
    explicit TPiece(TComponent* AOwner) : TComponent(AOwner) { ++LivePieces; }
    ~TPiece() override { --LivePieces; }

    int Number() const { return FNumber; }
    void SetNumber(int Value)
    {
        FNumber = Value;
        // Keeps the state at the moment of the call, because the reading flags are gone by the
        // time a test can look at the finished piece.
        StateWhileSetting = ComponentState();
    }
    double Ratio() const { return FRatio; }
    void SetRatio(double Value) { FRatio = Value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value) { FCaption = Value; }
    TShade Shade() const { return FShade; }
    void SetShade(TShade Value) { FShade = Value; }
    unsigned Traits() const { return FTraits; }
    void SetTraits(unsigned Value) { FTraits = Value; }
    QStringList Lines() const { return FLines; }
    void SetLines(const QStringList& Value) { FLines = Value; }
    TPiece* Other() const { return FOther; }
    // A plain reference: the piece it points to belongs to its owner, and two pieces may point at
    // each other.
    void SetOther(TPiece* Value) { FOther = Value; }
    QByteArray Data() const { return FData; }
    void SetData(const QByteArray& Value) { FData = Value; }
    // There is no setter. The reader changes the existing label through this pointer, so the label
    // has to exist from construction on.
    TPieceLabel* Label() const { return FLabel.get(); }

    TNotifyEvent OnPing;
    TComponentState StateWhileSetting = 0;
    // Decides in whose block the piece is written and is set again on reading. It is separate from
    // the owner, which frees the piece.
    TComponent* ParentPiece = nullptr;

    TComponent* GetParentComponent() const override { return ParentPiece; }
    void SetParentComponent(TComponent* Value) override { ParentPiece = Value; }
    void Loaded() override
    {
        // The entry is made before the inherited call, so it shows the state on entry to Loaded.
        LoadedLog.push_back(Name() + (HasState(csLoading) ? QStringLiteral(" loading") : QString()));
        TComponent::Loaded();
    }

    // The defaults repeat the member initialisers below, Enabled's true among them; a differing
    // pair would lose values on a round trip.
    static void DefineProperties(TMetaClass& meta)
    {
        Publish(meta, "Number", &TPiece::Number, &TPiece::SetNumber, 0);
        Publish(meta, "Ratio", &TPiece::Ratio, &TPiece::SetRatio, 0.0);
        Publish(meta, "Enabled", &TPiece::Enabled, &TPiece::SetEnabled, true);
        Publish(meta, "Caption", &TPiece::Caption, &TPiece::SetCaption, QString());
        // The names stand in the order of the enum's values, so the position in the list is the
        // value: shDark is third and stands for 2.
        PublishEnum(meta, "Shade", &TPiece::Shade, &TPiece::SetShade, {"shLight", "shMedium", "shDark"}, shLight);
        // Here the position is the bit number. trRound | trShiny is 1 | 4 = 5 and uses the first
        // and third names.
        PublishSet(meta, "Traits", &TPiece::Traits, &TPiece::SetTraits, {"trRound", "trHeavy", "trShiny"}, 0u);
        Publish(meta, "Lines", &TPiece::Lines, &TPiece::SetLines, QStringList());
        PublishComponent(meta, "Other", &TPiece::Other, &TPiece::SetOther);
        PublishBinary(meta, "Data", &TPiece::Data, &TPiece::SetData);
        PublishObject(meta, "Label", &TPiece::Label);
        PublishEvent(meta, "OnPing", &TPiece::OnPing);
    }

private:
    int FNumber = 0;
    double FRatio = 0;
    bool FEnabled = true;
    QString FCaption;
    TShade FShade = shLight;
    unsigned FTraits = 0;
    QStringList FLines;
    TPiece* FOther = nullptr;
    QByteArray FData;
    // Owned by the piece and created with it, so a text line such as Label.Size = 12 finds an
    // object to write to.
    std::unique_ptr<TPieceLabel> FLabel = std::make_unique<TPieceLabel>();
};
CC_DEFINE_CLASS_PROPS(TPiece, TComponent)

// The root of a stored design: a published method for events and a published field.
class TBoard : public TComponent {
    CC_CLASS(TBoard)
public:
    using TComponent::TComponent;
    TPiece* Piece1 = nullptr;
    std::vector<TObject*> Pings;
    void Ping(TObject* Sender) { Pings.push_back(Sender); }
    void Loaded() override
    {
        LoadedLog.push_back(Name() + (HasState(csLoading) ? QStringLiteral(" loading") : QString()));
        TComponent::Loaded();
    }
    static void DefineProperties(TMetaClass& meta)
    {
        // Makes the method known by name, so that the text OnPing = Ping can be bound to the board
        // being read.
        PublishMethod(meta, "Ping", &TBoard::Ping);
        // The reader sets this field when a component of the same name is created, and it must be
        // null again if the reading fails.
        PublishField(meta, "Piece1", &TBoard::Piece1);
    }
};
CC_DEFINE_CLASS_PROPS(TBoard, TComponent)

struct TRegistration {
    // Runs during static initialisation, before a test can read any text. TPieceLabel is not
    // registered because its holder creates it and the text never names its class.
    TRegistration()
    {
        RegisterClass(TPiece::StaticClass());
        RegisterClass(TBoard::StaticClass());
    }
} registration;

class StreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadedLog.clear();
        // Counts are compared with this starting value rather than with zero, so an earlier test
        // that leaked does not fail the later ones too.
        FLiveBefore = LivePieces;
    }
    void TearDown() override
    {
        // Freeing the board frees the pieces it owns, so the count has to be taken after this
        // step.
        FreeAndNil(FBoard);
        EXPECT_EQ(LivePieces, FLiveBefore) << "pieces leaked";
    }
    // Overwrites FBoard without freeing the old board; a test that needs a second one calls
    // FreeAndNil(FBoard) first.
    TBoard* NewBoard(const QString& Name = QStringLiteral("Board1"))
    {
        FBoard = new TBoard(nullptr);
        FBoard->SetName(Name);
        return FBoard;
    }
    // Needs NewBoard first, since the board becomes the owner. Parent affects only the nesting in
    // the text: even a nested piece is owned by the board.
    TPiece* AddPiece(const QString& Name, TComponent* Parent = nullptr)
    {
        auto* p = new TPiece(FBoard);
        p->SetName(Name);
        p->ParentPiece = Parent;
        return p;
    }
    TBoard* FBoard = nullptr;
    int FLiveBefore = 0;
};

TEST_F(StreamTest, RoundTripKeepsEveryKindOfProperty)
{
    NewBoard();
    TPiece* a = AddPiece("Piece1");
    TPiece* b = AddPiece("Piece2", a);
    a->SetNumber(-42);
    a->SetRatio(0.1);
    a->SetEnabled(false);
    a->SetCaption(QStringLiteral("it's \"ok\"\r\n\tnext: \u00e9\u4e2d"));
    a->SetShade(shDark);
    a->SetTraits(trRound | trShiny);
    a->SetLines({"one", "", "it's"});
    // Together with b's reference back to a this makes a cycle, so whichever piece is read first
    // names one that does not exist yet.
    a->SetOther(b);
    // 73 bytes, beginning with a zero byte, so data treated as zero-terminated text would come
    // back empty.
    a->SetData(QByteArray::fromHex("00ff10") + QByteArray(70, '\x7f'));
    a->Label()->SetText("L");
    a->Label()->SetSize(12);
    // An event is an object together with a method of its class; the text stores just the method's
    // name.
    a->OnPing = TBoundMethod{FBoard, TBoard::StaticClass().FindMethod("Ping")};
    b->SetRatio(-1.5e300);
    b->SetOther(a);

    const QString text = WriteComponentText(*FBoard);
    EXPECT_TRUE(text.startsWith("object Board1: TBoard\n  object Piece1: TPiece\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("    Lines.Strings = (\n      'one'\n      ''\n      'it''s')\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("    Label.Size = 12\n"));
    EXPECT_TRUE(text.contains("    OnPing = Ping\n"));
    EXPECT_TRUE(text.contains("    object Piece2: TPiece\n")) << "nested in its parent piece";
    EXPECT_FALSE(text.contains("Enabled = True")) << "defaults are left out";

    // Created without an owner, so the test has to free the copy itself.
    auto* copy = static_cast<TBoard*>(CreateComponentFromText(text, nullptr));
    auto* a2 = static_cast<TPiece*>(copy->FindComponent("Piece1"));
    auto* b2 = static_cast<TPiece*>(copy->FindComponent("Piece2"));
    // Stops the test here if a piece is missing, because the lines below follow both pointers.
    ASSERT_TRUE(a2 && b2);
    EXPECT_EQ(copy->Name(), "Board1");
    EXPECT_EQ(copy->Piece1, a2) << "the published field follows the component";
    EXPECT_EQ(a2->Number(), -42);
    EXPECT_EQ(a2->Ratio(), 0.1);
    EXPECT_FALSE(a2->Enabled());
    EXPECT_EQ(a2->Caption(), a->Caption());
    EXPECT_EQ(a2->Shade(), shDark);
    EXPECT_EQ(a2->Traits(), trRound | trShiny);
    EXPECT_EQ(a2->Lines(), a->Lines());
    EXPECT_EQ(a2->Other(), b2);
    EXPECT_EQ(b2->Other(), a2);
    EXPECT_EQ(b2->ParentPiece, a2);
    EXPECT_EQ(a2->ParentPiece, copy) << "a top-level block nests in the root";
    EXPECT_EQ(a2->Data(), a->Data());
    EXPECT_EQ(a2->Label()->Text(), "L");
    EXPECT_EQ(a2->Label()->Size(), 12);
    EXPECT_EQ(b2->Ratio(), -1.5e300);
    ASSERT_TRUE(a2->OnPing);
    // Calling the event shows which object it is bound to: the sender has to land in the copy's
    // list, not in the original board's.
    a2->OnPing(a2);
    ASSERT_EQ(copy->Pings.size(), 1u);
    EXPECT_EQ(copy->Pings[0], a2);
    EXPECT_EQ(WriteComponentText(*copy), text) << "a second round gives the same text";
    copy->Free();
    // The copy is freed by now; the original label still has its text, so the two did not share
    // one object.
    EXPECT_EQ(a->Label()->Text(), "L");
}

TEST_F(StreamTest, FloatsIgnoreTheLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    NewBoard();
    AddPiece("Piece1")->SetRatio(1234.5);
    const QString text = WriteComponentText(*FBoard);
    // The locale goes back before the check below, and nothing in between can return early.
    QLocale::setDefault(saved);
    EXPECT_TRUE(text.contains("Ratio = 1234.5\n")) << text.toStdString();
}

TEST_F(StreamTest, ValuesInTheirWrittenForms)
{
    NewBoard();
    // Shows forms that the writer may not produce but the reader takes. $FF is hexadecimal 255.
    // 'a'#13#10'b' + 'c' joins quoted parts and character codes into one text across a line break.
    // Enum names and false match in any case, blanks and line breaks inside the braces are
    // skipped, and clWhite is a named number, 0xFFFFFF. Board1.Piece1 names a component through
    // its root.
    ReadComponentText(QStringLiteral("object Board1: TBoard\n"
                                     "  object Piece1: TPiece\n"
                                     "    Number = $FF\n"
                                     "    Ratio = 3\n"
                                     "    Caption = 'a'#13#10'b' +\n"
                                     "      'c'\n"
                                     "    Traits = []\n"
                                     "    Shade = shmedium\n"
                                     "    Enabled = false\n"
                                     "    Data = {\n"
                                     "      0A0b\n"
                                     "      FF}\n"
                                     "  end\n"
                                     "  object Piece2: TPiece\n"
                                     "    Number = clWhite\n"
                                     "    Ratio = -INF\n"
                                     "    Other = Board1.Piece1\n"
                                     "  end\n"
                                     "end\n"),
                      *FBoard);
    auto* a = static_cast<TPiece*>(FBoard->FindComponent("Piece1"));
    auto* b = static_cast<TPiece*>(FBoard->FindComponent("Piece2"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Number(), 255);
    EXPECT_EQ(a->Ratio(), 3.0);
    EXPECT_EQ(a->Caption(), "a\r\nbc");
    EXPECT_EQ(a->Shade(), shMedium);
    EXPECT_FALSE(a->Enabled());
    EXPECT_EQ(a->Data(), QByteArray::fromHex("0a0bff"));
    EXPECT_EQ(b->Number(), 0xFFFFFF);
    EXPECT_EQ(b->Ratio(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(b->Other(), a);
}

// Piece1 names a piece that is created two blocks later, so references can't be settled while
// their line is read. Piece2 points at itself, and nil clears the reference.
TEST_F(StreamTest, ReferencesToLaterComponentsAndTheRootResolve)
{
    NewBoard();
    ReadComponentText(QStringLiteral("object Board1: TBoard\n"
                                     "  object Piece1: TPiece\n    Other = Piece3\n  end\n"
                                     "  object Piece2: TPiece\n    Other = Piece2\n  end\n"
                                     "  object Piece3: TPiece\n    Other = nil\n  end\n"
                                     "end\n"),
                      *FBoard);
    EXPECT_EQ(static_cast<TPiece*>(FBoard->FindComponent("Piece1"))->Other(), FBoard->FindComponent("Piece3"));
    EXPECT_EQ(static_cast<TPiece*>(FBoard->FindComponent("Piece2"))->Other(), FBoard->FindComponent("Piece2"));
    EXPECT_EQ(static_cast<TPiece*>(FBoard->FindComponent("Piece3"))->Other(), nullptr);
}

TEST_F(StreamTest, LoadingLastsUntilLoadedWhichRunsInCreationOrder)
{
    NewBoard();
    ReadComponentText(QStringLiteral("object Board1: TBoard\n"
                                     "  object Piece1: TPiece\n    Number = 1\n"
                                     "    object Piece2: TPiece\n      Number = 2\n    end\n"
                                     "  end\n"
                                     "  object Piece3: TPiece\n    Number = 3\n  end\n"
                                     "end\n"),
                      *FBoard);
    // Creation order is the order of the blocks in the text, an outer object before the ones
    // inside it: Piece2 comes before Piece3. All four are still marked as loading, so no object
    // leaves that state before the last one has had its call.
    const std::vector<QString> expected = {"Board1 loading", "Piece1 loading", "Piece2 loading", "Piece3 loading"};
    EXPECT_EQ(LoadedLog, expected);
    // Number is set in every piece of the text so that its setter records the state; a piece
    // without that line would keep 0 and fail the first two checks.
    for (const char* name : {"Piece1", "Piece2", "Piece3"}) {
        auto* p = static_cast<TPiece*>(FBoard->FindComponent(name));
        EXPECT_TRUE(p->StateWhileSetting & csLoading) << name;
        EXPECT_TRUE(p->StateWhileSetting & csReading) << name;
        EXPECT_FALSE(p->ComponentState() & (csLoading | csReading)) << name;
    }
    EXPECT_FALSE(FBoard->ComponentState() & (csLoading | csReading));
}

TEST_F(StreamTest, ReadingAgainReadsIntoTheComponentsThatExist)
{
    NewBoard();
    const QString text = QStringLiteral("object Board1: TBoard\n  object Piece1: TPiece\n    Number = 7\n  end\nend\n");
    ReadComponentText(text, *FBoard);
    TComponent* first = FBoard->FindComponent("Piece1");
    // The second pass finds Piece1 by its name and sets its properties again. Creating it anew
    // would clash with the existing name.
    ReadComponentText(text, *FBoard);
    EXPECT_EQ(FBoard->ComponentCount(), 1);
    EXPECT_EQ(FBoard->FindComponent("Piece1"), first);
}

// Title becomes the test's name in the suite, so it must be unique and made of letters, digits or
// underscores.
struct TBadText {
    const char* Title;
    const char* Text;
    const char* Message;
};

// StreamTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second copy of that base.
class StreamErrorTest : public StreamTest, public ::testing::WithParamInterface<TBadText> {};

TEST_P(StreamErrorTest, FailsWithItsMessageAndLeavesNothingMade)
{
    NewBoard();
    // A piece that was there before the reading: undoing a failure must remove what the reader
    // made and leave this one in place.
    auto* kept = AddPiece("Kept");
    kept->SetNumber(5);
    try {
        ReadComponentText(QString::fromUtf8(GetParam().Text), *FBoard);
        ADD_FAILURE() << "read without error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8(GetParam().Message));
    }
    // An ASSERT, because the next line takes component 0 and needs it to exist.
    ASSERT_EQ(FBoard->ComponentCount(), 1) << "what the reader made is freed again";
    EXPECT_EQ(FBoard->Components(0), kept);
    EXPECT_EQ(FBoard->Piece1, nullptr) << "no field points at a freed component";
    EXPECT_FALSE(FBoard->ComponentState() & (csLoading | csReading));
    EXPECT_FALSE(kept->ComponentState() & (csLoading | csReading));
}

#define BOARD_WITH(body) "object Board1: TBoard\n  object Piece1: TPiece\n" body "  end\nend\n"

INSTANTIATE_TEST_SUITE_P(
    Texts, StreamErrorTest,
    ::testing::Values(
        TBadText{"UnknownClass",
                 "object Board1: TBoard\n  object Piece1: TPiece\n  end\n  object X: TNope\n  end\nend\n",
                 "Class TNope not found"},
        TBadText{"UnknownProperty", BOARD_WITH("    Number = 1\n    Foo = 1\n"),
                 "Error reading Piece1.Foo on line 4: Property Foo does not exist"},
        TBadText{"UnknownNestedProperty", BOARD_WITH("    Label.Colour = 1\n"),
                 "Error reading Piece1.Label.Colour on line 3: Property Label.Colour does not exist"},
        TBadText{"PathThroughAPlainValue", BOARD_WITH("    Number.Size = 1\n"),
                 "Error reading Piece1.Number.Size on line 3: Property Number.Size does not exist"},
        TBadText{"TextForANumber", BOARD_WITH("    Number = 'seven'\n"),
                 "Error reading Piece1.Number on line 3: Invalid property value"},
        TBadText{"NumberTooLarge", BOARD_WITH("    Number = 99999999999\n"),
                 "Error reading Piece1.Number on line 3: Invalid property value"},
        TBadText{"UnknownEnumName", BOARD_WITH("    Shade = shPurple\n"),
                 "Error reading Piece1.Shade on line 3: Invalid property value"},
        TBadText{"UnknownSetElement", BOARD_WITH("    Traits = [trRound, trSquare]\n"),
                 "Error reading Piece1.Traits on line 3: Invalid property value"},
        TBadText{"BooleanNotNamed", BOARD_WITH("    Enabled = 1\n"),
                 "Error reading Piece1.Enabled on line 3: Invalid property value"},
        TBadText{"ReferenceToNoComponent", BOARD_WITH("    Other = Ghost\n"),
                 "Error reading Piece1.Other on line 3: Component Ghost not found"},
        TBadText{"EventWithoutMethod", BOARD_WITH("    OnPing = Pong\n"),
                 "Error reading Piece1.OnPing on line 3: Method Pong does not exist"},
        TBadText{"DuplicateName",
                 "object Board1: TBoard\n  object Piece1: TPiece\n  end\n  object Kept: TBoard\n  end\nend\n",
                 "Error reading Kept on line 4: A component named Kept already exists"},
        TBadText{"WrongRootClass", "object Board1: TPiece\nend\n", "Line 1: Cannot read a TPiece into a TBoard"},
        TBadText{"Truncated", "object Board1: TBoard\n  object Piece1: TPiece\n    Number = 1\n",
                 "Line 4: 'end' expected"},
        TBadText{"TruncatedInValue",
                 "object Board1: TBoard\n  object Piece1: TPiece\n    Number =", "Line 3: Property value expected"},
        TBadText{"TruncatedList", BOARD_WITH("    Lines.Strings = (\n      'a'\n"), "Line 5: String expected"},
        TBadText{"ListEndsTheText", "object Board1: TBoard\n  object Piece1: TPiece\n    Lines.Strings = ('a'",
                 "Line 3: ')' expected"},
        TBadText{"UnterminatedString", BOARD_WITH("    Caption = 'abc\n"), "Line 3: Unterminated string"},
        TBadText{"BadCharacterCode", BOARD_WITH("    Caption = #99999999\n"), "Line 3: Invalid character code"},
        TBadText{"OddHex", BOARD_WITH("    Data = {ABC}\n"), "Line 3: Invalid binary value"},
        TBadText{"NoHexEnd", "object Board1: TBoard\n  object Piece1: TPiece\n    Data = {AB", "Line 3: '}' expected"},
        TBadText{"NoEquals", BOARD_WITH("    Number 1\n"), "Line 3: '=' expected"},
        TBadText{"NoObjectKeyword", "thing Board1: TBoard\nend\n", "Line 1: 'object' expected"},
        TBadText{"GarbageAfterTheEnd", "object Board1: TBoard\nend\nend\n", "Line 3: End of text expected"},
        TBadText{"StrayCharacter", BOARD_WITH("    Number = 1 ?\n"), "Line 3: Invalid character '?'"},
        TBadText{"EmptyText", "", "Line 1: 'object' expected"}),
    [](const auto& info) { return std::string(info.param.Title); });

TEST_F(StreamTest, DeepNestingIsRefusedNotFollowed)
{
    NewBoard();
    QString text = QStringLiteral("object Board1: TBoard\n");
    for (int i = 0; i < 100000; ++i)
        text += QStringLiteral("object P%1: TPiece\n").arg(i);
    try {
        ReadComponentText(text, *FBoard);
        ADD_FAILURE() << "read without error";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Line 65: Objects nested too deeply");
    }
    EXPECT_EQ(FBoard->ComponentCount(), 0);
}

TEST_F(StreamTest, ManyObjectsAreReadAndUndoneAndTooManyRefused)
{
    NewBoard();
    QString text = QStringLiteral("object Board1: TBoard\n");
    // P0 refers to P1999, P1 to P1998 and so on, so the first half of the references point forward
    // and the second half back.
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("  object P%1: TPiece\n    Other = P%2\n  end\n").arg(i).arg(1999 - i);
    // text itself lacks the root's closing end. That lets the same string be used again below with
    // one more object added to it.
    ReadComponentText(text + "end\n", *FBoard);
    EXPECT_EQ(FBoard->ComponentCount(), 2000);
    EXPECT_EQ(static_cast<TPiece*>(FBoard->FindComponent("P0"))->Other(), FBoard->FindComponent("P1999"));
    FreeAndNil(FBoard);

    NewBoard();
    // Ghost's reference fails when all the other objects have been created, so this is the longest
    // possible undo for this text.
    EXPECT_THROW(ReadComponentText(text + "  object Ghost: TPiece\n    Other = Nobody\n  end\nend\n", *FBoard),
                 EReadError);
    EXPECT_EQ(FBoard->ComponentCount(), 0) << "all undone";

    QString tooMany = QStringLiteral("object Board1: TBoard\n");
    for (int i = 0; i < 10000; ++i)
        tooMany += QStringLiteral("object P%1: TPiece\nend\n").arg(i);
    try {
        ReadComponentText(tooMany + "end\n", *FBoard);
        ADD_FAILURE() << "read without error";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Line 20000: Too many objects");
    }
    EXPECT_EQ(FBoard->ComponentCount(), 0);
}

// The first text fails after the root has been made, on a value that is no number, so the root has
// to be freed again. The second fails on the class name, before there is anything to free, and
// with a different exception type.
TEST_F(StreamTest, AFailedCreateLeavesNoRoot)
{
    const int before = LivePieces;
    EXPECT_THROW(CreateComponentFromText("object Piece9: TPiece\n  Number = x\nend\n", nullptr), EReadError);
    EXPECT_EQ(LivePieces, before);
    EXPECT_THROW(CreateComponentFromText("object Piece9: TUnknownThing\nend\n", nullptr), EClassNotFound);
}

TEST_F(StreamTest, SetterErrorsNameThePropertyAndKeepTheCause)
{
    NewBoard();
    try {
        ReadComponentText("object Board1: TBoard\n  object 9Piece: TPiece\n  end\nend\n", *FBoard);
        ADD_FAILURE();
    } catch (const EReadError& e) {
        // A name may not start with a digit: the text is taken for a malformed number before any
        // component is made, so the message gives the line and no name.
        EXPECT_EQ(e.Message(), "Line 2: Invalid number");
    }
    try {
        ReadComponentText(
            "object Board1: TBoard\n  object Piece1: TPiece\n  end\n  object piece1: TBoard\n  end\nend\n", *FBoard);
        ADD_FAILURE();
    } catch (const EReadError& e) {
        // Names are compared without regard to case, so piece1 clashes with Piece1, and the
        // message uses the spelling of the text.
        EXPECT_EQ(e.Message(), "Error reading piece1 on line 4: A component named piece1 already exists");
        // The error raised while setting the name stays attached inside the reading error, so the
        // first cause isn't lost.
        EXPECT_TRUE(e.InnerException());
    }
    EXPECT_EQ(FBoard->ComponentCount(), 0);
}

}  // namespace

namespace {

// Damaged copies of a good design: every one reads or fails with a message, and a failed
// one leaves the board as it was.
TEST_F(StreamTest, DamagedTextsFailCleanly)
{
    // Holds nearly every kind of value at once, with nesting and a forward reference, so a random
    // edit can hit each part of the reader.
    const QString good = QStringLiteral(
        "object Board1: TBoard\n"
        "  object Piece1: TPiece\n"
        "    Number = -42\n"
        "    Ratio = 0.1\n"
        "    Caption = 'it''s'#13#10'x' + 'y'\n"
        "    Shade = shDark\n"
        "    Traits = [trRound, trShiny]\n"
        "    Lines.Strings = (\n      'one'\n      'two')\n"
        "    Other = Piece2\n"
        "    Data = {\n      00FF10}\n"
        "    Label.Size = 12\n"
        "    OnPing = Ping\n"
        "    object Piece2: TPiece\n      Number = $10\n    end\n"
        "  end\n"
        "end\n");
    // Made of the characters the text format itself uses, so an inserted one often forms a new but
    // wrong token instead of just a stray character.
    const QString alphabet = QStringLiteral("objectend =:[](){},+'#$-.0123456789EAZaz_\n ");
    // A fixed seed makes a failing round come up again when the test is run again.
    std::uint32_t seed = 12345;
    // A linear congruential generator that relies on unsigned wraparound. The low eight bits are
    // dropped because they repeat after short periods. The result lies in 0 to n - 1, and n must
    // not be 0.
    auto random = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    int failures = 0;
    for (int round = 0; round < 3000; ++round) {
        QString text = good;
        const int edits = 1 + static_cast<int>(random(4));
        // An earlier edit may have cut the text to nothing; the check keeps random from being
        // asked for a position in an empty text.
        for (int e = 0; e < edits && !text.isEmpty(); ++e) {
            const auto at = static_cast<qsizetype>(random(static_cast<std::uint32_t>(text.size())));
            switch (random(4)) {
            case 0:
                text.remove(at, 1 + random(5));
                break;
            case 1:
                text.insert(at, alphabet.at(random(static_cast<std::uint32_t>(alphabet.size()))));
                break;
            case 2:
                text.truncate(at);
                break;
            default:
                // Copies up to 39 characters from one place to another, which yields repeated
                // names, values and block ends.
                text.insert(at, text.mid(random(static_cast<std::uint32_t>(text.size())), random(40)));
                break;
            }
        }
        NewBoard();
        // Some damage still leaves valid text, for instance a changed digit, so reading without an
        // exception is accepted as well.
        try {
            ReadComponentText(text, *FBoard);
        } catch (const Exception& e) {
            ++failures;
            EXPECT_FALSE(e.Message().isEmpty());
            // The board started out empty, so zero components means that all the reader made is
            // gone.
            EXPECT_EQ(FBoard->ComponentCount(), 0) << text.toStdString();
            EXPECT_FALSE(FBoard->ComponentState() & (csLoading | csReading));
        }
        FreeAndNil(FBoard);
        // Checked after the board is freed, in every round, so that a leak is reported with the
        // text that caused it. ASSERT ends the test there, as the later rounds would carry the
        // same surplus.
        ASSERT_EQ(LivePieces, FLiveBefore) << text.toStdString();
    }
    // Without a lower bound the test would pass even if the reader accepted any text. A third of
    // the 3000 rounds is the least that must fail.
    EXPECT_GT(failures, 1000) << "the damage should mostly be noticed";
}

}  // namespace

namespace {

// A visual root, as a form is one: controls nest in their parent's block, components
// without a parent stand at the top, and what a control makes for itself is not stored.
class TStreamPanel : public TControl {
    CC_CLASS(TStreamPanel)
public:
    explicit TStreamPanel(TComponent* AOwner) : TControl(AOwner) {}
};
CC_DEFINE_CLASS(TStreamPanel, TControl)

// A control that builds an inner control of its own, as a toolbar builds its buttons.
class TStreamToolbar : public TControl {
    CC_CLASS(TStreamToolbar)
public:
    explicit TStreamToolbar(TComponent* AOwner) : TControl(AOwner)
    {
        // The toolbar owns this panel, not the root, and that keeps it out of the stored text.
        // Reading a toolbar runs this constructor again, so a stored copy would give two inner
        // buttons.
        auto* inner = new TStreamPanel(this);
        inner->SetName("InnerButton");
        inner->SetParent(this);
    }
};
CC_DEFINE_CLASS(TStreamToolbar, TControl)

const bool controlsRegistered = (RegisterClass(TStreamPanel::StaticClass()),
                                 RegisterClass(TStreamToolbar::StaticClass()), true);

TEST(StreamControlsTest, ControlsNestInTheirParentsAndInnerPartsStayOut)
{
    auto* root = new TStreamPanel(nullptr);
    root->SetName("Window1");
    auto* left = new TStreamPanel(root);
    left->SetName("Left1");
    left->SetParent(root);
    left->SetBounds(8, 56, 100, 50);
    // Owned by the root but placed in left: ownership makes it part of the stored design, and the
    // parent decides which block it stands in.
    auto* inner = new TStreamPanel(root);
    inner->SetName("Inner1");
    inner->SetParent(left);
    auto* bar = new TStreamToolbar(root);
    bar->SetName("Bar1");
    bar->SetParent(root);
    bar->SetAlign(alTop);
    // A plain component has no visual parent, so its block belongs directly under the root, ahead
    // of the controls.
    auto* loose = new TComponent(root);
    loose->SetName("Loose1");

    const QString text = WriteComponentText(*root);
    EXPECT_TRUE(text.contains("  object Left1: TStreamPanel\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("    object Inner1: TStreamPanel\n")) << "inside its parent's block";
    EXPECT_FALSE(text.contains("InnerButton")) << "the toolbar's own part is not stored";
    EXPECT_TRUE(text.contains("  object Loose1: TComponent\n  end\n")) << "no parent: at the top";
    EXPECT_LT(text.indexOf("Loose1"), text.indexOf("Left1")) << "components without a parent come first";

    loose->Free();  // TComponent itself is no registered class, so it could not be read back
    // Written again after loose is gone, so this is the text that the copy must reproduce at the
    // end.
    const QString stored = WriteComponentText(*root);
    root->Free();

    auto* copy = static_cast<TControl*>(CreateComponentFromText(stored, nullptr));
    ASSERT_EQ(copy->ClassName(), "TStreamPanel");
    auto* left2 = static_cast<TControl*>(copy->FindComponent("Left1"));
    auto* inner2 = static_cast<TControl*>(copy->FindComponent("Inner1"));
    auto* bar2 = static_cast<TControl*>(copy->FindComponent("Bar1"));
    // The lines below follow all three pointers, so a missing control has to stop the test here.
    ASSERT_TRUE(left2 && inner2 && bar2);
    EXPECT_EQ(left2->Parent(), copy);
    EXPECT_EQ(inner2->Parent(), left2);
    EXPECT_EQ(bar2->Parent(), copy);
    EXPECT_EQ(bar2->Align(), alTop);
    // QRect takes left, top, width and height, the same four numbers in the same order as
    // SetBounds above.
    EXPECT_EQ(left2->BoundsRect(), QRect(8, 56, 100, 50));
    EXPECT_EQ(bar2->ControlCount(), 1) << "one inner button, made by the toolbar, none read";
    EXPECT_EQ(WriteComponentText(*copy), stored);
    copy->Free();
}

}  // namespace

// SPDX-License-Identifier: MIT
#include "EngineFixture.h"

#include <algorithm>
#include <map>
#include <random>

namespace {

// What the table should show, kept by hand: the rows in key order and the cursor.
struct TCursorModel {
    std::map<int, int> Qty;  // OrderNo -> Qty, in key order
    // A zero-based index into Qty, valid once rows exist: moves stop at size - 1, an insert looks
    // up the new key, and no step deletes a record.
    int Position = 0;
    // Set by a move that finds no further record, not by standing on the last one: with three
    // rows, two Next calls reach Position 2 with Eof still false, and the third sets it.
    bool Eof = false;

    // The index must be below Qty.size(), since the iterator is dereferenced.
    int KeyAt(int i) const { return std::next(Qty.begin(), i)->first; }
    int IndexOf(int key) const { return static_cast<int>(std::distance(Qty.begin(), Qty.find(key))); }
};

}  // namespace

class CursorModelTest : public TEngineTest {};
CC_INSTANTIATE_ENGINES(CursorModelTest);

// Random moves, bookmarks and edits, each checked against the model: the cursor always
// shows the record the model says, with the values it says.
TEST_P(CursorModelTest, RandomMovesBookmarksAndEditsKeepTheCursorRight)
{
    Db->Execute(QStringLiteral("DELETE FROM %T"));
    TCursorModel model;
    // The fixed seed and the plain modulo give the same steps on every run, so a failing step can
    // be reproduced by its number.
    std::mt19937 random(4711);
    for (int i = 0; i < 40; ++i) {
        const int key = 100 + static_cast<int>(random() % 1000);
        if (model.Qty.count(key))
            continue;
        model.Qty[key] = i;
        Db->Execute(QStringLiteral("INSERT INTO %T VALUES (?, 'UPS', ?, 1.0, ?, true, 'x')"),
                    {key, QDateTime(QDate(1994, 1, 1), QTime(0, 0)), i});
    }
    Table->Open();
    TField* key = Table->FieldByName(QStringLiteral("OrderNo"));
    TField* qty = Table->FieldByName(QStringLiteral("Qty"));
    // Each bookmark is kept with its key, not its index, because an insert shifts indexes: adding
    // 150 before 200 moves 200 from 0 to 1.
    std::vector<std::pair<TBookmark, int>> bookmarks;
    for (int step = 0; step < 400; ++step) {
        const int op = static_cast<int>(random() % 8);
        SCOPED_TRACE(testing::Message() << "step " << step << " op " << op);
        switch (op) {
        case 0:
            Table->First();
            model.Position = 0;
            model.Eof = model.Qty.empty();
            break;
        case 1:
        case 2:
            Table->Next();
            if (model.Position + 1 < static_cast<int>(model.Qty.size()))
                ++model.Position;
            else
                model.Eof = true;
            break;
        case 3:
            bookmarks.emplace_back(Table->GetBookmark(), model.KeyAt(model.Position));
            break;
        case 4:
            if (!bookmarks.empty()) {
                const auto& [mark, at] = bookmarks[random() % bookmarks.size()];
                Table->GotoBookmark(mark);
                model.Position = model.IndexOf(at);
                model.Eof = false;
            }
            break;
        case 5: {
            const int value = static_cast<int>(random() % 100000);
            Table->Edit();
            qty->SetAsInteger(value);
            Table->Post();
            model.Qty[model.KeyAt(model.Position)] = value;
            // Posting is expected to clear Eof although the cursor stays on the same record; the
            // cancelled edit below leaves Eof as it was.
            model.Eof = false;
            break;
        }
        case 6:
            Table->Edit();
            // The values posted elsewhere are never negative, so a -1 that survived Cancel would
            // show in the checks below.
            qty->SetAsInteger(-1);
            Table->Cancel();
            break;
        case 7: {
            const int newKey = 100 + static_cast<int>(random() % 1000);
            if (model.Qty.count(newKey))
                break;
            Table->Insert();
            key->SetAsInteger(newKey);
            qty->SetAsInteger(step);
            Table->Post();
            model.Qty[newKey] = step;
            model.Position = model.IndexOf(newKey);
            model.Eof = false;
            break;
        }
        }
        // ASSERT ends the test at the first mismatch; once table and model disagree, later steps
        // would only repeat the failure.
        ASSERT_EQ(Table->Eof(), model.Eof);
        ASSERT_EQ(key->AsInteger(), model.KeyAt(model.Position));
        ASSERT_EQ(qty->AsInteger(), model.Qty[model.KeyAt(model.Position)]);
    }
    EXPECT_EQ(Table->RecordCount(), static_cast<int>(model.Qty.size()));
}

// SPDX-License-Identifier: MIT
// The grid model of a data set: rows read a page at a time as they are asked for, in key
// order, typed; edits kept until Post, which writes them or keeps them on a refusal.
#include "platform/core/Exception.h"
#include "platform/data/DBError.h"
#include "platform/data/Table.h"
#include "platform/forms/DataSetModel.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// More pages than the model keeps.
constexpr int Items = 5000;

class DataSetModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        File = Folder.filePath(QStringLiteral("items.db"));
        // Inserted out of key order, so that the model's order is the key's, not the file's.
        std::vector<int> ids(Items);
        for (int i = 0; i < Items; ++i)
            ids[static_cast<size_t>(i)] = i + 1;
        std::shuffle(ids.begin(), ids.end(), std::mt19937(5));
        QString sql = QStringLiteral(
            "CREATE TABLE items (Id INTEGER PRIMARY KEY, Name TEXT, Amount REAL, Day DATE); BEGIN;");
        for (int id : ids)
            sql += QStringLiteral("INSERT INTO items VALUES (%1, 'item %1', %1.5, '%2');")
                       .arg(id)
                       .arg(QDate(2000, 1, 1).addDays(id).toString(Qt::ISODate));
        sql += QStringLiteral("COMMIT;");
        Exec(sql);
        const QString aliases = Folder.filePath(QStringLiteral("aliases.ini"));
        QFile out(aliases);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("[MODELDB]\ndriver=sqlite\ndatabase=" + QDir::cleanPath(File).toUtf8() + "\n");
        out.close();
        OldAliases = qgetenv("CROSSCHART_ALIASES");
        qputenv("CROSSCHART_ALIASES", aliases.toUtf8());
        Table = new TTable(nullptr);
        Table->SetDatabaseName(QStringLiteral("MODELDB"));
        Table->SetTableName(QStringLiteral("items"));
        Table->Open();
    }

    void TearDown() override
    {
        if (Table)
            Table->Free();
        qputenv("CROSSCHART_ALIASES", OldAliases);
    }

    void Exec(const QString& Sql) const
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(File.toUtf8().constData(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, Sql.toUtf8().constData(), nullptr, nullptr, &error);
        const std::string text = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << text;
    }

    double StoredAmount(int Id) const
    {
        sqlite3* db = nullptr;
        sqlite3_open(File.toUtf8().constData(), &db);
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, "SELECT Amount FROM items WHERE Id = ?", -1, &q, nullptr);
        sqlite3_bind_int(q, 1, Id);
        const double value = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_double(q, 0) : -1;
        sqlite3_finalize(q);
        sqlite3_close(db);
        return value;
    }

    QTemporaryDir Folder;
    QString File;
    QByteArray OldAliases;
    TTable* Table = nullptr;
};

TEST_F(DataSetModel, RowsAreReadAPageAtATimeInKeyOrderAndTyped)
{
    TDataSetModel model(*Table);
    EXPECT_EQ(model.rowCount(), Items);
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Amount"));
    EXPECT_EQ(model.PagesRead(), 0);

    // A row far down opens with one page read, the rows near it with none more.
    const int far = Items - 7;
    EXPECT_EQ(model.data(model.index(far, 0), Qt::EditRole), QVariant::fromValue<qlonglong>(far + 1));
    EXPECT_EQ(model.PagesRead(), 1);
    const int sameStart = far - far % TDataSetModel::PageSize;
    for (int r = sameStart; r < std::min(Items, sameStart + TDataSetModel::PageSize); ++r)
        EXPECT_EQ(model.data(model.index(r, 0), Qt::EditRole).toLongLong(), r + 1);
    EXPECT_EQ(model.PagesRead(), 1);
    EXPECT_EQ(model.data(model.index(far, 2), Qt::EditRole), QVariant(far + 1.5));
    EXPECT_EQ(model.data(model.index(far, 3), Qt::EditRole), QVariant(QDate(2000, 1, 1).addDays(far + 1)));
    EXPECT_EQ(model.data(model.index(far, 1), Qt::DisplayRole), QStringLiteral("item %1").arg(far + 1));

    // Every row in turn: each page once, and a page dropped to keep memory bounded comes
    // back right.
    for (int r = 0; r < Items; ++r)
        ASSERT_EQ(model.data(model.index(r, 0), Qt::EditRole).toLongLong(), r + 1);
    const int pages = (Items + TDataSetModel::PageSize - 1) / TDataSetModel::PageSize;
    ASSERT_GT(pages, TDataSetModel::KeptPages);
    EXPECT_EQ(model.PagesRead(), pages + 1);  // the far page had been dropped meanwhile
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("item 1"));
    EXPECT_EQ(model.PagesRead(), pages + 2);
    // Between user actions no statement stays open on the table.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Table->Streaming());
}

TEST_F(DataSetModel, EditsWaitForPostAndARefusedPostKeepsThem)
{
    Exec(
        QStringLiteral("CREATE TRIGGER positive BEFORE UPDATE ON items WHEN NEW.Amount < 0 "
                       "BEGIN SELECT RAISE(ABORT, 'Amount must not be negative'); END"));
    TDataSetModel model(*Table);
    const QModelIndex first = model.index(0, 2);
    EXPECT_FALSE(model.setData(first, 9.0));
    model.SetReadOnly(false);

    ASSERT_TRUE(model.setData(first, -1.0));
    EXPECT_EQ(model.EditingRow(), 0);
    EXPECT_EQ(model.data(first, Qt::EditRole), QVariant(-1.0));
    EXPECT_EQ(StoredAmount(1), 1.5);
    try {
        model.Post();
        ADD_FAILURE() << "the refused post did not raise";
    } catch (const EDatabaseError& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("Amount must not be negative"))) << error.what();
    }
    EXPECT_EQ(model.EditingRow(), 0);
    EXPECT_EQ(model.data(first, Qt::EditRole), QVariant(-1.0));
    EXPECT_EQ(Table->State(), dsBrowse);
    EXPECT_EQ(StoredAmount(1), 1.5);

    // Editing another row writes nothing: both stay pending until Post writes both.
    ASSERT_TRUE(model.setData(first, 7.25));
    ASSERT_TRUE(model.setData(model.index(1, 2), 8.5));
    EXPECT_EQ(StoredAmount(1), 1.5);
    EXPECT_EQ(StoredAmount(2), 2.5);
    EXPECT_EQ(model.PendingRows(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Vertical).toString(), QStringLiteral("2 *"));
    EXPECT_TRUE(model.Post());
    EXPECT_EQ(StoredAmount(1), 7.25);
    EXPECT_EQ(StoredAmount(2), 8.5);
    EXPECT_EQ(model.EditingRow(), -1);

    // Cancel drops what is pending, and an edit back to the value read is none.
    ASSERT_TRUE(model.setData(model.index(1, 2), 9.5));
    ASSERT_TRUE(model.setData(model.index(2, 2), 3.5));
    EXPECT_EQ(model.PendingRows(), 1);
    model.Cancel();
    EXPECT_EQ(model.EditingRow(), -1);
    EXPECT_EQ(model.data(model.index(1, 2), Qt::EditRole), QVariant(8.5));
    EXPECT_EQ(model.data(first, Qt::EditRole), QVariant(7.25));
    EXPECT_EQ(StoredAmount(2), 8.5);
}

// An editor starts from every digit in the locale's notation and gives its text back to
// be read the same way: opened and left as it was, it changes nothing; a typed value lands
// to its last digit; text that is no number is refused and the edits stay as they were.
TEST_F(DataSetModel, EditorTextsAreWholeNumbersInTheLocalesNotation)
{
    const QLocale saved;
    const struct {
        const char* Locale;
        const char* Shown;  // of 1.5
        const char* Typed;  // 1234.5678 in that locale
    } cases[] = {{"C", "1.5", "1234.5678"}, {"de_DE", "1,5", "1234,5678"}, {"fr_FR", "1,5", "1234,5678"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.Locale)));
        TDataSetModel model(*Table);
        std::vector<QString> errors;
        model.OnError = [&](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const Exception& e) {
                errors.push_back(e.Message());
            }
        };
        model.SetReadOnly(false);
        const QModelIndex amount = model.index(0, 2);
        const QString shown = model.data(amount, TDataSetModel::EditTextRole).toString();
        EXPECT_EQ(shown, QString::fromLatin1(c.Shown));
        EXPECT_TRUE(model.setData(amount, shown, TDataSetModel::EditTextRole));
        EXPECT_FALSE(model.HasPendingEdits());
        EXPECT_FALSE(model.setData(amount, QStringLiteral("1.2.3"), TDataSetModel::EditTextRole));
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_FALSE(model.HasPendingEdits());
        ASSERT_TRUE(model.setData(amount, QString::fromLatin1(c.Typed), TDataSetModel::EditTextRole));
        EXPECT_EQ(model.data(amount).toString(), QString::fromLatin1(c.Typed));
        EXPECT_TRUE(model.Post());
        EXPECT_EQ(StoredAmount(1), 1234.5678);
        Exec(QStringLiteral("UPDATE items SET Amount = 1.5 WHERE Id = 1"));
    }
    QLocale::setDefault(saved);
}

// A view asks for the same cells on every paint: a page the engine cannot give is told
// once, and its rows show empty until the model reads the records again.
TEST_F(DataSetModel, APageThatCannotBeReadIsToldOnceAndShowsEmpty)
{
    TDataSetModel model(*Table);
    int errors = 0;
    model.OnError = [&](std::exception_ptr) { ++errors; };
    Exec(QStringLiteral("DROP TABLE items"));
    for (int paint = 0; paint < 3; ++paint) {
        EXPECT_FALSE(model.data(model.index(5, 0)).isValid());
        EXPECT_FALSE(model.data(model.index(6, 1)).isValid());
    }
    EXPECT_EQ(errors, 1);
}

// Qt's own checks of an item model hold while the model is read, edited, posted, cancelled
// and read again; the tester reports through Qt's warnings, gathered here.
QStringList* ModelWarnings = nullptr;

TEST_F(DataSetModel, PassesQtsModelChecksThroughEditsAndReloads)
{
    QStringList warnings;
    ModelWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type >= QtWarningMsg && ModelWarnings)
                *ModelWarnings << text;
        });
    {
        TDataSetModel model(*Table);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        model.SetReadOnly(false);
        model.setData(model.index(3, 1), QStringLiteral("renamed"));
        model.Post();
        model.setData(model.index(4, 2), 1.0);
        model.Cancel();
        model.SetReadOnly(true);
        model.Reload();
        EXPECT_EQ(model.data(model.index(3, 1)).toString(), QStringLiteral("renamed"));
    }
    qInstallMessageHandler(previous);
    ModelWarnings = nullptr;
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

}  // namespace

// SPDX-License-Identifier: MIT
#pragma once

#include "TestDatabase.h"
#include "platform/data/Table.h"

#include <gtest/gtest.h>

#include <memory>

// In a test of one engine: skips it, or fails it where the engine's server is required,
// when that server is not up.
#define CC_SKIP_WITHOUT_ENGINE(Engine)                                  \
    do {                                                                \
        QString reason_;                                                \
        bool required_ = false;                                         \
        if (!TTestDatabase::Available((Engine), reason_, &required_)) { \
            if (required_)                                              \
                FAIL() << reason_.toStdString();                        \
            GTEST_SKIP() << reason_.toStdString();                      \
        }                                                               \
    } while (false)

// A test that runs once on every engine of SuiteEngines(), with a fresh fixture table and
// a closed TTable on it. An engine whose test server is not up is skipped with the reason,
// unless its server is required (in CI, or once tools/test-services started it).
class TEngineTest : public ::testing::TestWithParam<TTestEngine> {
protected:
    void SetUp() override
    {
        CC_SKIP_WITHOUT_ENGINE(GetParam());
        Db = std::make_unique<TTestDatabase>(GetParam());
        Table = new TTable(nullptr);
        Table->SetDatabaseName(QString::fromLatin1(TTestDatabase::Alias));
        Table->SetTableName(Db->TableName());
    }
    void TearDown() override
    {
        FreeAndNil(Table);
        Db.reset();
    }

    // The OrderNo of every record from the current one to the end.
    std::vector<int> Walk()
    {
        std::vector<int> keys;
        for (; !Table->Eof(); Table->Next())
            keys.push_back(static_cast<int>(Table->FieldByName(QStringLiteral("OrderNo"))->AsInteger()));
        return keys;
    }
    std::vector<int> OpenAndWalk()
    {
        Table->Open();
        return Walk();
    }

    std::unique_ptr<TTestDatabase> Db;
    TTable* Table = nullptr;
};

inline std::string EngineName(const ::testing::TestParamInfo<TTestEngine>& info)
{
    return info.param.Name().toStdString();
}

#define CC_INSTANTIATE_ENGINES(Suite) \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::ValuesIn(SuiteEngines()), EngineName)

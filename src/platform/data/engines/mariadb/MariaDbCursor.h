// SPDX-License-Identifier: MIT
#pragma once

#include "MariaDbClient.h"
#include "platform/data/Engine.h"

#include <QStringList>

#include <functional>
#include <vector>

// The rows of one prepared statement, fetched from the server one at a time in the binary
// protocol, so that numbers, decimals and dates arrive as the server holds them and the
// client keeps only the row it is on.
class TMariaDbCursor : public TEngineCursor {
public:
    // What the cursor asks of its connection.
    struct THooks {
        // Raises the failure of the statement (its fetch failed).
        std::function<void(MYSQL_STMT*)> Fails;
        // The statement has ended: its rows were all read, it failed or it was given up.
        std::function<void()> Ended;
        // Closes the connection, so that the rest of an abandoned result is not carried
        // to the client in vain; the next statement connects again.
        std::function<void()> Drop;
    };
    // Rows an abandoned statement may still read to reach its end before the connection
    // is dropped instead.
    static constexpr int DrainLimit = 256;

    TMariaDbCursor(const TMariaDbClient& Api, MYSQL_STMT* Statement, THooks Hooks);
    ~TMariaDbCursor() override;

    bool Step() override;
    TCellKind CellKindOf(int Column) override;
    qint64 Int64(int Column) override;
    double Double(int Column) override;
    QByteArrayView Utf8(int Column) override;
    double DateTimeSerial(int Column) override;
    QVariant Value(int Column) override;

    // Reads off the rest of the rows, at most Limit of them: true when the statement ended
    // within them (the connection is ready for another), false when rows remain.
    bool Drain(int Limit);
    // The connection ran another statement or went: a later Step raises Why, and the
    // statement is only freed.
    void GiveUp(const QStringList& Why);

private:
    struct TCell {
        enum_field_types FieldType = MYSQL_TYPE_NULL;
        bool Unsigned = false;
        bool Binary = false;  // bytes, not text
        std::vector<char> Bytes;
        unsigned long Length = 0;
        my_bool IsNull = 0;
        my_bool Truncated = 0;
        long long Integer = 0;
        double Real = 0;
        float Single = 0;
        MYSQL_TIME Time{};
    };
    void BindResult();
    void Finish();
    const TCell* Cell(int Column) const;

    const TMariaDbClient& FApi;
    MYSQL_STMT* FStatement;
    THooks FHooks;
    std::vector<TCell> FCells;
    std::vector<MYSQL_BIND> FBinds;
    bool FOnRow = false;
    bool FDone = false;
    QStringList FGivenUp;
};

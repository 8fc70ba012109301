// SPDX-License-Identifier: MIT
#include "platform/core/Exception.h"
#include "platform/core/OutputFile.h"
#include "platform/core/TryFinally.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Checks helpers that pair a body with a cleanup, one that runs a list of steps, and the writing
// of output files. RunCleanup calls either pairing helper with steps that may throw, and records
// in a TRun what ran and what reached the caller, so one table can describe both. The common rule
// is that the first failure is the one passed on, while later ones are dropped.
struct TRun {
    std::string Steps;
    std::string Escaped;  // what reached the caller, "" for nothing
};

// Runs one of the two cleanups with a body and a cleanup that may each throw.
template <class Cleanup>
TRun RunCleanup(Cleanup cleanup, bool BodyThrows, bool CleanupThrows)
{
    // Declared outside the try, so the steps logged before an exception are still there to return.
    TRun run;
    try {
        cleanup(
            [&] {
                // Logged before the throw, so a failing body is on record too. The trailing space
                // stays when no cleanup follows, which is why the table expects "body " for a body
                // alone.
                run.Steps += "body ";
                if (BodyThrows)
                    throw std::runtime_error("body");
            },
            [&] {
                run.Steps += "cleanup";
                if (CleanupThrows)
                    throw std::runtime_error("cleanup");
            });
    } catch (const std::runtime_error& e) {
        run.Escaped = e.what();
    }
    return run;
}

}  // namespace

TEST(Cleanup, FinallyRunsOnEveryPathAndUndoOnlyOnFailureWithTheFirstFaultPassingOn)
{
    // Generic lambdas, since RunCleanup hands over a body and a cleanup whose types have no name.
    const auto finally = [](auto&& b, auto&& c) { TryFinally(b, c); };
    const auto undo = [](auto&& b, auto&& c) { TryOrUndo(b, c); };
    struct TCase {
        bool Finally;
        bool BodyThrows;
        bool CleanupThrows;
        std::string Steps;
        std::string Escaped;
    };
    // In the sixth row the cleanup would throw but does not run, as the body succeeded, so nothing
    // escapes.
    const TCase cases[] = {
        {true, false, false, "body cleanup", ""},
        {true, true, false, "body cleanup", "body"},
        {true, false, true, "body cleanup", "cleanup"},
        {true, true, true, "body cleanup", "body"},
        {false, false, false, "body ", ""},
        {false, false, true, "body ", ""},
        {false, true, false, "body cleanup", "body"},
        {false, true, true, "body cleanup", "body"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.Finally ? "TryFinally" : "TryOrUndo") << " body throws " << c.BodyThrows
                                        << " cleanup throws " << c.CleanupThrows);
        const TRun run = c.Finally ? RunCleanup(finally, c.BodyThrows, c.CleanupThrows)
                                   : RunCleanup(undo, c.BodyThrows, c.CleanupThrows);
        EXPECT_EQ(run.Steps, c.Steps);
        EXPECT_EQ(run.Escaped, c.Escaped);
    }
}

TEST(Cleanup, BothGiveBackWhatTheBodyReturns)
{
    int closed = 0;
    EXPECT_EQ(TryFinally([] { return 42; }, [&] { ++closed; }), 42);
    EXPECT_EQ(closed, 1);
    int target = 1;
    // A returned copy could not bind to this reference, and the equal addresses show that it is
    // the body's own variable.
    int& same = TryOrUndo([&]() -> int& { return target; }, [] {});
    EXPECT_EQ(&same, &target);
}

TEST(Cleanup, EachStepRunsAfterAFailedOneAndTheFirstFailurePassesOn)
{
    std::string ran;
    // Name and Throws are captured by value, since they are gone once this call returns and the
    // step runs later.
    const auto step = [&ran](char Name, bool Throws) {
        return [&ran, Name, Throws] {
            ran += Name;
            if (Throws)
                throw std::runtime_error(std::string(1, Name));
        };
    };
    try {
        // Both b and d fail. The steps after each of them still run, b is passed on and d is lost.
        RunEachStep({step('a', false), step('b', true), step('c', false), step('d', true), step('e', false)});
        FAIL() << "the failures were swallowed";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "b");
    }
    EXPECT_EQ(ran, "abcde");
    ran.clear();
    RunEachStep({step('x', false), step('y', false)});
    EXPECT_EQ(ran, "xy");
}

TEST(OutputFile, WritesTheWholeFileOrLeavesTheOldOneAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    WriteOutputFile(path, "first\n");
    // The file exists by now; the read below must find the second text alone, neither added to the
    // first nor mixed with it.
    WriteOutputFile(path, "second\n");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("second\n"));

    const QString missingFolder = dir.filePath(QStringLiteral("no/such/folder/out.txt"));
    try {
        // Folders are not created on the way, so this has to throw.
        WriteOutputFile(missingFolder, "x");
        FAIL() << "wrote into a folder that does not exist";
    } catch (const Exception& e) {
        // Only the start is compared, up to the colon; the reason that follows is left open.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot write file ") + missingFolder + QStringLiteral(": ")))
            << e.Message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(missingFolder));
}

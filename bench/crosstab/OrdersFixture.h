// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

#include <cstdint>
#include <string>

// A generated orders database for one benchmark size, made by the sample database generator
// in a private temporary folder and removed with the fixture.
class TOrdersFixture {
public:
    // Options are further options of the generator (--methods, --first-date).
    TOrdersFixture(std::int64_t Rows, int SaleDates, std::uint32_t Seed, const QStringList& Options = {});
    ~TOrdersFixture();
    TOrdersFixture(const TOrdersFixture&) = delete;
    TOrdersFixture& operator=(const TOrdersFixture&) = delete;

    const std::string& File() const { return FFile; }
    std::int64_t Rows() const { return FRows; }

private:
    std::string FFolder;
    std::string FFile;
    std::int64_t FRows;
};

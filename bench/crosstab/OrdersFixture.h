#pragma once

#include <cstdint>
#include <string>

// A generated orders database for one benchmark size, made by the sample database generator
// in a private temporary folder and removed with the fixture.
class TOrdersFixture {
public:
    TOrdersFixture(std::int64_t Rows, int SaleDates, std::uint32_t Seed);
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

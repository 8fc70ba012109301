// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <vector>

class TSeriesSourceClass;

// The process-wide list of series source classes that the series editor offers. It is
// made on first use; modules add their classes at start-up through
// TSourceClassRegistration and take them out again at shutdown.
class TSeriesSourceClassList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    const TSeriesSourceClass& Items(int Index) const { return *FItems.at(static_cast<std::size_t>(Index)); }
    const TSeriesSourceClass& operator[](int Index) const { return Items(Index); }
    // Position of the class, or -1.
    int IndexOf(const TSeriesSourceClass& Cls) const;
    // Appends the class unless it is listed already.
    void Add(const TSeriesSourceClass& Cls);
    void Remove(const TSeriesSourceClass& Cls);

private:
    std::vector<const TSeriesSourceClass*> FItems;
};

TSeriesSourceClassList& SeriesSourceClasses();

// Registers a source class by name for streaming and then lists it in SeriesSourceClasses;
// its destruction takes the class out of both again. A module keeps one of these as a
// function-local static inside its registration function, so that the registration lasts
// until shutdown and is undone there, before the class list itself goes.
class TSourceClassRegistration {
public:
    explicit TSourceClassRegistration(const TSeriesSourceClass& Cls);
    ~TSourceClassRegistration();
    TSourceClassRegistration(const TSourceClassRegistration&) = delete;
    TSourceClassRegistration& operator=(const TSourceClassRegistration&) = delete;

private:
    const TSeriesSourceClass& FClass;
};

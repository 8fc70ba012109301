# SPDX-License-Identifier: MIT
# The fuzz targets: name, source and libraries. Read by fuzz/CMakeLists.txt (libFuzzer
# builds) and by tests/reliability (the seed corpora and past crashes replayed in every
# build).
set(CROSSCHART_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(CROSSCHART_FUZZ_TARGETS filter clickhousefilter chartfile stream numberformat datetext csv alias)
set(CROSSCHART_FUZZ_filter_SOURCES FilterFuzz.cpp)
set(CROSSCHART_FUZZ_filter_LIBS cc_data SQLite::SQLite3)
set(CROSSCHART_FUZZ_clickhousefilter_SOURCES ClickHouseFilterFuzz.cpp)
set(CROSSCHART_FUZZ_clickhousefilter_LIBS cc_data)
set(CROSSCHART_FUZZ_chartfile_SOURCES ChartFileFuzz.cpp FuzzApplication.cpp)
set(CROSSCHART_FUZZ_chartfile_LIBS cc_chartui Qt6::Widgets)
set(CROSSCHART_FUZZ_stream_SOURCES StreamFuzz.cpp FuzzApplication.cpp)
set(CROSSCHART_FUZZ_stream_LIBS cc_chartui Qt6::Widgets)
set(CROSSCHART_FUZZ_numberformat_SOURCES NumberFormatFuzz.cpp)
set(CROSSCHART_FUZZ_numberformat_LIBS cc_core)
set(CROSSCHART_FUZZ_datetext_SOURCES DateTextFuzz.cpp)
set(CROSSCHART_FUZZ_datetext_LIBS cc_core)
set(CROSSCHART_FUZZ_csv_SOURCES CsvFuzz.cpp)
set(CROSSCHART_FUZZ_csv_LIBS cc_sources)
set(CROSSCHART_FUZZ_alias_SOURCES AliasFuzz.cpp)
set(CROSSCHART_FUZZ_alias_LIBS cc_data)

# crosschart_fuzz_executable(EXE TARGET [extra sources...]): the target's sources with
# FuzzInput.cpp, linked to its libraries.
function(crosschart_fuzz_executable exe target)
  set(sources FuzzInput.cpp ${CROSSCHART_FUZZ_${target}_SOURCES})
  list(TRANSFORM sources PREPEND ${CROSSCHART_FUZZ_DIR}/)
  add_executable(${exe} ${sources} ${ARGN})
  target_include_directories(${exe} PRIVATE ${CROSSCHART_FUZZ_DIR})
  target_link_libraries(${exe} PRIVATE ${CROSSCHART_FUZZ_${target}_LIBS})
endfunction()

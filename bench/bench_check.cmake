# The check of every nomination rule over one list election of 50 areas × 40 candidates.
tv_add_bench(bench_check
  SOURCES bench_check.cpp ${CMAKE_SOURCE_DIR}/tests/reports/form_fixtures.cpp
  LIBS tv_nominations tv_bench_support)
target_include_directories(bench_check PRIVATE ${CMAKE_SOURCE_DIR}/tests/reports)

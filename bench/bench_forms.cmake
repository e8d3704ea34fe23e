# The official forms over the election store: 052/561 for 500 candidates and the minutes with
# all data for 20 areas of 25 candidates, each rendered to PDF.
tv_add_bench(bench_forms
  SOURCES bench_forms.cpp ${CMAKE_SOURCE_DIR}/tests/reports/form_fixtures.cpp
  LIBS tv_reports tv_bench_support)
target_include_directories(bench_forms PRIVATE ${CMAKE_SOURCE_DIR}/tests/reports)

# The report engine: 500 candidate letters (one page each) rendered to PDF.
tv_add_bench(bench_report
  SOURCES bench_report.cpp ${CMAKE_SOURCE_DIR}/tests/reports/report_fixtures.cpp
  LIBS tv_report_engine)
target_include_directories(bench_report PRIVATE ${CMAKE_SOURCE_DIR}/tests/reports)

# Reading the member workbooks (.xlsx 100,000 rows, .xls 65,535 rows) and writing an .xls.
tv_add_bench(bench_sheet SOURCES bench_sheet.cpp LIBS tv_sheets tv_bench_support)

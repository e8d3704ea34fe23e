# Importing the member workbooks (.xlsx 100,000 rows, .xls 65,535 rows) and a search keystroke
# in the member window over 100,000 members.
tv_add_bench(bench_members SOURCES bench_members.cpp LIBS tv_directories_windows tv_bench_support)

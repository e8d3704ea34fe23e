# Backup of an election type with 5,000 candidates to .xls, and its restore.
tv_add_bench(bench_exchange SOURCES bench_exchange.cpp LIBS tv_exchange tv_bench_support)

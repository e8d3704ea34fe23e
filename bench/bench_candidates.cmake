# The candidate window over 10,000 candidates in 20 election types: the carry-over of one
# change to the person's other candidacies, and switching the window between areas.
tv_add_bench(bench_candidates SOURCES bench_candidates.cpp LIBS tv_nominations_windows tv_bench_support)

# The grid's loaders of text files, streams and the column layout.
trovix_fuzz_target(grid_load_fuzz SOURCES grid_load_fuzz.cpp LIBS trovix_grid)

# The GIF unit's reader of image files (load, render the first frame, save).
trovix_fuzz_target(gif_fuzz SOURCES gif_fuzz.cpp LIBS trovix_gif)

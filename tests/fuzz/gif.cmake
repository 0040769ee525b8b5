trovix_fuzz_target(gif_fuzz SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/gif_fuzz.cpp LIBS trovix_gif)

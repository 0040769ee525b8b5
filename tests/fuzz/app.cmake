# The program's cleaning of outside texts before it shows them (the platform tells where characters end).
trovix_fuzz_target(display_text_fuzz SOURCES display_text_fuzz.cpp ../../app/DisplayText.cpp LIBS trovix_platform)
# The status bar's line about a file, shortened piece by piece (the path is an address a version file named).
trovix_fuzz_target(status_line_fuzz SOURCES status_line_fuzz.cpp ../../app/StatusLine.cpp ../../app/DisplayText.cpp
                   LIBS trovix_engine trovix_platform)

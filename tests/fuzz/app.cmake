# The program's cleaning of outside texts before it shows them (the platform tells where characters end).
trovix_fuzz_target(display_text_fuzz SOURCES display_text_fuzz.cpp ../../app/DisplayText.cpp LIBS trovix_platform)

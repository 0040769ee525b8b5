# The platform layer's readers of files and of other processes' messages.
trovix_fuzz_target(ini_fuzz SOURCES ini_fuzz.cpp LIBS trovix_rtl)
trovix_fuzz_target(image_fuzz SOURCES image_fuzz.cpp LIBS trovix_platform Qt6::Gui)
trovix_fuzz_target(wire_fuzz SOURCES wire_fuzz.cpp LIBS trovix_platform Qt6::Gui)
trovix_fuzz_target(richedit_hold_fuzz SOURCES richedit_hold_fuzz.cpp LIBS trovix_platform Qt6::Gui)

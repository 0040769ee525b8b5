# The desktop components' reader of what another copy of the program wrote.
trovix_fuzz_target(instance_record_fuzz SOURCES instance_record_fuzz.cpp LIBS trovix_components Qt6::Gui)

# The unzip-install program's rules for the paths an archive names.
trovix_fuzz_target(entry_path_fuzz SOURCES entry_path_fuzz.cpp ../../tools/unzipinstall/EntryPath.cpp)
# ... and the names it reads, decodes and shows.
trovix_fuzz_target(entry_name_fuzz SOURCES entry_name_fuzz.cpp ../../tools/unzipinstall/EntryName.cpp)

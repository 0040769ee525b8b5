# The unzip-install program's rules for the paths an archive names.
trovix_fuzz_target(entry_path_fuzz SOURCES entry_path_fuzz.cpp ../../tools/unzipinstall/EntryPath.cpp)
# ... and the names it reads, decodes and shows.
trovix_fuzz_target(entry_name_fuzz SOURCES entry_name_fuzz.cpp ../../tools/unzipinstall/EntryName.cpp)
# ... and the central directory and local headers it takes the names from.
trovix_fuzz_target(zip_directory_fuzz SOURCES zip_directory_fuzz.cpp ../../tools/unzipinstall/ZipDirectory.cpp
                   ../../tools/unzipinstall/EntryName.cpp)

# The engine's parsers of files from packages and servers.
trovix_fuzz_target(xml_fuzz SOURCES xml_fuzz.cpp LIBS trovix_engine)
trovix_fuzz_target(version_fuzz SOURCES version_fuzz.cpp LIBS trovix_engine)
trovix_fuzz_target(redirect_fuzz SOURCES redirect_fuzz.cpp LIBS trovix_engine)
trovix_fuzz_target(linefile_fuzz SOURCES linefile_fuzz.cpp LIBS trovix_util)
trovix_fuzz_target(host_fuzz SOURCES host_fuzz.cpp LIBS trovix_engine)
# The file an update's address names, from which its kind and stored names come.
trovix_fuzz_target(address_name_fuzz SOURCES address_name_fuzz.cpp LIBS trovix_engine)
trovix_fuzz_target(content_range_fuzz SOURCES content_range_fuzz.cpp LIBS trovix_engine)
trovix_fuzz_target(content_encoding_fuzz SOURCES content_encoding_fuzz.cpp LIBS trovix_engine)
# The file name a server gives an answer, and the kind of what arrived.
trovix_fuzz_target(content_disposition_fuzz SOURCES content_disposition_fuzz.cpp LIBS trovix_engine)

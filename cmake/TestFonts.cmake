# The tests see only the fonts of the font packages that scripts/deps.txt installs. A test that passes only with a
# font the developer happened to have (glyphs for U+4E00, say) would fail on a new machine, where nothing else is
# installed; with this file it fails here first. TROVIX_TEST_FONTCONFIG names the file, empty when the packages'
# files cannot be listed (no dpkg): then the tests see the system's fonts.
set(TROVIX_TEST_FONTCONFIG "")
find_program(TROVIX_DPKG_QUERY dpkg-query)
if(TROVIX_DPKG_QUERY)
  file(STRINGS ${CMAKE_SOURCE_DIR}/scripts/deps.txt trovix_deps)
  # Links to the packages' own font files, one folder a package: a font folder may also hold another package's
  # fonts (DejaVu's core and extra share one), which a new machine would not have.
  set(links ${CMAKE_BINARY_DIR}/fontconfig/fonts)
  file(REMOVE_RECURSE ${links})
  set(font_dirs "")
  foreach(line IN LISTS trovix_deps)
    string(REGEX REPLACE "#.*" "" package "${line}")
    string(STRIP "${package}" package)
    if(NOT package MATCHES "^fonts-")
      continue()
    endif()
    execute_process(COMMAND ${TROVIX_DPKG_QUERY} -L ${package} OUTPUT_VARIABLE files RESULT_VARIABLE listed
                    ERROR_QUIET)
    if(NOT listed EQUAL 0)
      message(WARNING "${package} from scripts/deps.txt is not installed: the tests will not see its fonts")
      continue()
    endif()
    string(REPLACE "\n" ";" files "${files}")
    foreach(file IN LISTS files)
      # A package may list one font twice, once through a link of its own.
      if(file MATCHES "\\.(ttf|otf|ttc|pfb)$" AND EXISTS "${file}" AND NOT IS_SYMLINK "${file}")
        get_filename_component(name ${file} NAME)
        file(MAKE_DIRECTORY ${links}/${package})
        file(CREATE_LINK ${file} ${links}/${package}/${name} SYMBOLIC)
        list(APPEND font_dirs ${links}/${package})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES font_dirs)
  if(font_dirs)
    set(dirs_xml "")
    foreach(dir IN LISTS font_dirs)
      string(APPEND dirs_xml "  <dir>${dir}</dir>\n")
    endforeach()
    set(TROVIX_TEST_FONTCONFIG ${CMAKE_BINARY_DIR}/fontconfig/fonts.conf)
    # The system's rules (aliases, hinting) still apply; its folders of fonts do not. The cache is the build's own.
    file(WRITE ${TROVIX_TEST_FONTCONFIG}.new
         "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
         "${dirs_xml}"
         "  <cachedir>${CMAKE_BINARY_DIR}/fontconfig/cache</cachedir>\n"
         "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n</fontconfig>\n")
    file(COPY_FILE ${TROVIX_TEST_FONTCONFIG}.new ${TROVIX_TEST_FONTCONFIG} ONLY_IF_DIFFERENT)
    file(REMOVE ${TROVIX_TEST_FONTCONFIG}.new)
  endif()
endif()

# Fails when a file of a layer includes a project header from a folder the
# layer does not link. Run by the build for each layer target (see
# qv_check_layer in the top CMakeLists.txt) so that a wrong include breaks
# `cmake --build` with the file, the line and the folders it may use.
#
# Every spelling counts: "path" and <path> from the project root, and a path
# relative to the including file ("../ui/UIManager.h", "x/../../ui/A.h"). Each
# is resolved as the compiler would find it and judged by where it lands.
#
# In: ROOT (project source folder), LAYER (target name), FILES (the layer's
# sources and headers), ALLOWED (project folders, or single files, the layer may
# include), STAMP (written when the layer is clean; optional).
string(REPLACE "|" ";" FILES "${FILES}")
string(REPLACE "|" ";" ALLOWED "${ALLOWED}")
set(bad "")
foreach(file ${FILES})
  get_filename_component(here "${file}" DIRECTORY)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${lines})
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
      continue()
    endif()
    set(quote "${CMAKE_MATCH_1}")
    set(path "${CMAKE_MATCH_2}")
    # Where the compiler finds it: a quoted path first beside the including file,
    # then (like any <path>) from the project root. Paths that land nowhere in the
    # project are outside headers (the standard library, GoogleTest, ...).
    set(found "")
    if(quote STREQUAL "\"" AND EXISTS "${here}/${path}")
      set(found "${here}/${path}")
    elseif(EXISTS "${ROOT}/${path}")
      set(found "${ROOT}/${path}")
    endif()
    if(found STREQUAL "")
      continue()
    endif()
    cmake_path(NORMAL_PATH found)
    file(RELATIVE_PATH target "${ROOT}" "${found}")
    if(target MATCHES "^\\.\\./")
      continue()
    endif()
    set(ok FALSE)
    foreach(dir ${ALLOWED})
      # An allowed entry is a folder, or one file of a library made of named files.
      string(LENGTH "${dir}/" n)
      string(SUBSTRING "${target}" 0 ${n} head)
      if(head STREQUAL "${dir}/" OR target STREQUAL dir)
        set(ok TRUE)
        break()
      endif()
    endforeach()
    if(NOT ok)
      file(RELATIVE_PATH shown "${ROOT}" "${file}")
      string(STRIP "${line}" spelled)
      if(spelled MATCHES "^#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
        set(spelled "${CMAKE_MATCH_0}")
      endif()
      if(target STREQUAL path)
        string(APPEND bad "  ${shown}: ${spelled}\n")
      else()
        string(APPEND bad "  ${shown}: ${spelled} (that is ${target})\n")
      endif()
    endif()
  endforeach()
endforeach()
if(bad)
  string(REPLACE ";" " " allowed "${ALLOWED}")
  message(FATAL_ERROR "${LAYER} includes a layer it does not link:\n${bad}"
    "${LAYER} may include: ${allowed}")
endif()
if(STAMP)
  file(WRITE "${STAMP}" "")
endif()

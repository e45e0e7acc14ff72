# Fails when a file of a layer includes a project header from a folder the
# layer does not link. Run by the build for each layer target (see
# qv_check_layer in the top CMakeLists.txt) so that a wrong include breaks
# `cmake --build` with the file, the line and the folders it may use.
#
# In: ROOT (project source folder), LAYER (target name), FILES (the layer's
# sources and headers), ALLOWED (project folders the layer may include),
# STAMP (written when the layer is clean).
string(REPLACE "|" ";" FILES "${FILES}")
string(REPLACE "|" ";" ALLOWED "${ALLOWED}")
set(bad "")
foreach(file ${FILES})
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" path "${line}")
    # Only headers of the project count; a path relative to the including
    # file's own folder stays within its layer.
    if(NOT EXISTS "${ROOT}/${path}")
      continue()
    endif()
    set(ok FALSE)
    foreach(dir ${ALLOWED})
      string(LENGTH "${dir}/" n)
      string(SUBSTRING "${path}" 0 ${n} head)
      # An allowed entry is a folder, or one file of a library made of named files.
      if(head STREQUAL "${dir}/" OR path STREQUAL dir)
        set(ok TRUE)
        break()
      endif()
    endforeach()
    if(NOT ok)
      file(RELATIVE_PATH shown "${ROOT}" "${file}")
      string(APPEND bad "  ${shown}: #include \"${path}\"\n")
    endif()
  endforeach()
endforeach()
if(bad)
  string(REPLACE ";" " " allowed "${ALLOWED}")
  message(FATAL_ERROR "${LAYER} includes a layer it does not link:\n${bad}"
    "${LAYER} may include: ${allowed}")
endif()
file(WRITE "${STAMP}" "")

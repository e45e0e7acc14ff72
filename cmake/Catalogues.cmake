# The translations: each po/<language>.po is compiled by msgfmt (which refuses a
# malformed file) and the compiled catalogues are embedded in one generated C++
# source, so the program and the page carry them without reading a file at start.
# qv_catalogues(VAR) sets VAR to that source; both builds add it to their engine.
function(qv_catalogues out_var)
  find_program(QV_MSGFMT msgfmt)
  if(NOT QV_MSGFMT)
    message(FATAL_ERROR "msgfmt is missing: the translations in po/ need GNU gettext "
      "(tools/deps.sh installs the gettext package)")
  endif()
  file(GLOB pos CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/*.po)
  set(dir ${PROJECT_BINARY_DIR}/po)
  file(MAKE_DIRECTORY ${dir})
  set(mos)
  set(langs)
  foreach(po ${pos})
    get_filename_component(lang ${po} NAME_WE)
    set(mo ${dir}/${lang}.mo)
    add_custom_command(OUTPUT ${mo}
      COMMAND ${QV_MSGFMT} --check --output-file=${mo} ${po}
      DEPENDS ${po}
      COMMENT "Compiling the ${lang} translations"
      VERBATIM)
    list(APPEND mos ${mo})
    list(APPEND langs ${lang})
  endforeach()
  set(cpp ${dir}/Catalogues.cpp)
  string(REPLACE ";" "|" langs_arg "${langs}")
  string(REPLACE ";" "|" mos_arg "${mos}")
  add_custom_command(OUTPUT ${cpp}
    COMMAND ${CMAKE_COMMAND} -DOUT=${cpp} -DLANGS=${langs_arg} -DMOS=${mos_arg}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedCatalogues.cmake
    DEPENDS ${mos} ${PROJECT_SOURCE_DIR}/cmake/EmbedCatalogues.cmake
    COMMENT "Embedding the translations"
    VERBATIM)
  set(${out_var} ${cpp} PARENT_SCOPE)
  set(QV_CATALOGUE_FILES ${mos} PARENT_SCOPE)
endfunction()

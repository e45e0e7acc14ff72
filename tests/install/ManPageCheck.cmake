cmake_minimum_required(VERSION 3.25)
# The manual page writer on help texts of every shape it meets, and on one it must refuse.
# In: SCRIPT (cmake/ManPage.cmake), WORK (a scratch folder).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/page.in" "@QV_OPTIONS@\n")

function(write_page help out status)
  file(WRITE "${WORK}/help.txt" "${help}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DHELP=${WORK}/help.txt -DTEMPLATE=${WORK}/page.in
                          -DOUT=${WORK}/page -P "${SCRIPT}"
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  set(page "")
  if(EXISTS "${WORK}/page")
    file(READ "${WORK}/page" page)
    file(REMOVE "${WORK}/page")
  endif()
  set(${out} "${page}" PARENT_SCOPE)
  set(${status} "${result}" PARENT_SCOPE)
endfunction()

# Each case: a help text, then the page it must give.
set(help_1 "usage: quorvel [options]\n  --headless         run without a window\n")
set(page_1 ".TP\n\\fB\\-\\-headless\\fR\nrun without a window\n")
# An argument is italic; a hyphen in a name or a text is escaped.
set(help_2 "  --data-dir DIR     folder of the built-in player's data\n")
set(page_2 ".TP\n\\fB\\-\\-data\\-dir\\fR \\fIDIR\\fR\nfolder of the built\\-in player's data\n")
# A continuation line joins its option; a text line that opens with a period is kept a text.
set(help_3 "  --careless         drop on the first slot\n                     .5 s a turn\n")
set(page_3 ".TP\n\\fB\\-\\-careless\\fR\ndrop on the first slot\n\\&.5 s a turn\n")
# Two names on one line, and a line without a text.
set(help_4 "  --help, --version  print this\n  --log\n")
set(page_4 ".TP\n\\fB\\-\\-help\\fR, \\fB\\-\\-version\\fR\nprint this\n.TP\n\\fB\\-\\-log\\fR\n")
# A backslash reaches the reader as a backslash.
set(help_5 "  --now ISO-8601     e.g. C:\\clock\n")
set(page_5 ".TP\n\\fB\\-\\-now\\fR \\fIISO\\-8601\\fR\ne.g. C:\\eclock\n")
foreach(i 1 2 3 4 5)
  write_page("${help_${i}}" page status)
  if(NOT status EQUAL 0 OR NOT page STREQUAL page_${i})
    message(FATAL_ERROR "case ${i}: status ${status}, page:\n${page}\nexpected:\n${page_${i}}")
  endif()
endforeach()

# A line the writer does not understand, or a help text with no option, stops the build
# instead of leaving an option out of the page.
foreach(help "  --seed N           seed\n    stray text before nothing\nSee also the README\n"
             "usage: quorvel [options]\n")
  write_page("${help}" page status)
  if(status EQUAL 0)
    message(FATAL_ERROR "the writer took a help text it should refuse:\n${help}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")

# The browser build: every game and engine source compiled by emscripten into
# one program, with the web backend in place of the window. Sources are found
# by glob, so whatever lands in the layers is built here too and a change that
# breaks the browser build shows at once. tools/web.sh drives it.
set(QV_WEB_ROOTS platform core board services ui ads scenes assets app)
# Desktop-only pieces: the GLFW window and its desktop services (of that folder only
# the GL renderer and the OpenAL sound serve the page too), the SQLite store
# (localStorage takes its place) and the desktop entry points.
set(QV_WEB_EXCLUDE
  "/platform/backends/glfw/"
  "/platform/storage/SqliteStore\\.cpp$"
  "/app/main\\.cpp$"
  "/app/WindowRunner\\.cpp$"
  "/app/web/"
  "/app/desktop/")

set(qv_web_srcs)
foreach(root ${QV_WEB_ROOTS})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${root}/*.cpp)
  list(APPEND qv_web_srcs ${found})
endforeach()
foreach(pattern ${QV_WEB_EXCLUDE})
  list(FILTER qv_web_srcs EXCLUDE REGEX "${pattern}")
endforeach()
# The translations of po/, compiled and embedded as in the desktop build.
include(cmake/Catalogues.cmake)
qv_catalogues(qv_catalogues_cpp)
list(APPEND qv_web_srcs ${qv_catalogues_cpp})
list(APPEND qv_web_srcs ${PROJECT_SOURCE_DIR}/platform/backends/glfw/GlRenderer.cpp
  ${PROJECT_SOURCE_DIR}/platform/backends/glfw/OpenALAudioDevice.cpp)

# One optimisation level for everything: -O2 builds in CI in a minute or two and
# keeps the download small.
set(QV_WEB_OPTIMIZE "-O2" CACHE STRING "The optimisation level of the page's program (compile and link)")
set(CMAKE_CXX_FLAGS_RELEASE "${QV_WEB_OPTIMIZE} -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "${QV_WEB_OPTIMIZE} -DNDEBUG")

include(cmake/Warnings.cmake)
add_library(qv_web_game STATIC ${qv_web_srcs})
target_include_directories(qv_web_game PUBLIC ${PROJECT_SOURCE_DIR})
# The sources include <stb/...>; adding /usr/include itself would bring the host's
# C library headers in, so only stb's folder is linked into a folder of its own.
set(qv_web_stb ${PROJECT_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${qv_web_stb})
file(CREATE_LINK /usr/include/stb ${qv_web_stb}/stb SYMBOLIC)
target_include_directories(qv_web_game SYSTEM PUBLIC ${qv_web_stb})
# libc++ 13 lacks pieces of C++20 that GCC 12's library has; the shim fills them.
target_compile_options(qv_web_game PUBLIC
  "SHELL:-include ${PROJECT_SOURCE_DIR}/platform/backends/web/LibcxxCompat.h")
target_link_libraries(qv_web_game PUBLIC qv_warnings)
set_property(SOURCE ${PROJECT_SOURCE_DIR}/platform/engine/AppPlatform.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS "QV_VERSION=\"${PROJECT_VERSION}\"")

set_property(SOURCE ${PROJECT_SOURCE_DIR}/assets/FontLocator.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS "QV_SYSTEM_FONT=\"${QV_SYSTEM_FONT}\"")

set(QV_WEB_FONT "${QV_SYSTEM_FONT}" CACHE FILEPATH
  "The interface font whose baked atlas the page's program embeds")

# Tools run under node at build time; one file each, since node 18 and later would try to
# fetch() a separate .wasm by path and fail.
function(qv_web_node_tool name source)
  add_executable(${name} ${PROJECT_SOURCE_DIR}/${source})
  target_link_libraries(${name} PRIVATE qv_web_game)
  target_link_options(${name} PRIVATE -O2 -sSINGLE_FILE=1 -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=node)
  set_target_properties(${name} PROPERTIES SUFFIX ".js")
endfunction()

# The font's distance field is baked here, not in the page: baking costs a third of a
# second before the first frame, and the baked atlas is about as small once compressed.
qv_web_node_tool(quorvel_font_bake app/web/FontBakeMain.cpp)
set(qv_web_baked_font ${PROJECT_BINARY_DIR}/font.baked)
add_custom_command(OUTPUT ${qv_web_baked_font}
  COMMAND node $<TARGET_FILE:quorvel_font_bake> ${QV_WEB_FONT} ${qv_web_baked_font}
  DEPENDS quorvel_font_bake ${QV_WEB_FONT}
  COMMENT "Baking the interface font for the page")
add_custom_target(qv_web_font DEPENDS ${qv_web_baked_font})

add_executable(quorvel ${PROJECT_SOURCE_DIR}/app/web/WebMain.cpp)
add_dependencies(quorvel qv_web_font)
target_link_libraries(quorvel PRIVATE qv_web_game)
target_link_options(quorvel PRIVATE
  ${QV_WEB_OPTIMIZE} -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lopenal
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  "SHELL:-sEXPORTED_FUNCTIONS=_main,_qv_web_state,_qv_web_run,_qv_web_run_failed,_qv_web_back,_qv_web_covered,_qv_web_world_to_canvas"
  "SHELL:-sEXPORTED_RUNTIME_METHODS=ccall"
  "SHELL:--embed-file ${qv_web_baked_font}@/font.baked"
  "SHELL:--post-js ${PROJECT_SOURCE_DIR}/platform/backends/web/page/hook.js")
set_property(TARGET quorvel APPEND PROPERTY LINK_DEPENDS
  ${PROJECT_SOURCE_DIR}/platform/backends/web/page/hook.js ${qv_web_baked_font})
set_target_properties(quorvel PROPERTIES SUFFIX ".js")

# The app icons are drawn by the game's art code at build time.
qv_web_node_tool(quorvel_icons app/web/IconMain.cpp)

# The browser store's tests run under node: GoogleTest from Debian's sources, built here
# with emscripten, and a stand-in localStorage loaded before the program.
set(QV_GTEST_SRC /usr/src/googletest/googletest)
if(EXISTS ${QV_GTEST_SRC}/src/gtest-all.cc)
  enable_testing()
  add_library(qv_web_gtest STATIC ${QV_GTEST_SRC}/src/gtest-all.cc ${QV_GTEST_SRC}/src/gtest_main.cc)
  target_include_directories(qv_web_gtest SYSTEM PUBLIC ${QV_GTEST_SRC}/include)
  target_include_directories(qv_web_gtest PRIVATE ${QV_GTEST_SRC})
  add_executable(web_storage_tests ${PROJECT_SOURCE_DIR}/tests/platform/web/BrowserStorageTest.cpp)
  target_link_libraries(web_storage_tests PRIVATE qv_web_game qv_web_gtest)
  target_link_options(web_storage_tests PRIVATE -O2 -sSINGLE_FILE=1 -sENVIRONMENT=node
    -sALLOW_MEMORY_GROWTH=1 -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/tests/platform/web/NodeLocalStorage.js")
  set_target_properties(web_storage_tests PROPERTIES SUFFIX ".js")
  add_test(NAME web_storage_tests COMMAND node $<TARGET_FILE:web_storage_tests>)
endif()

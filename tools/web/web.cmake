# The browser build (emcmake from tools/web/build.sh): the libraries tools/web/deps.sh built from
# Debian's source packages, in its prefix, stand in for the system's packages.
if(NOT SD_WEB_PREFIX OR NOT EXISTS "${SD_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "SD_WEB_PREFIX must name the prefix of tools/web/deps.sh (run tools/web/build.sh)")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${SD_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
list(APPEND CMAKE_FIND_ROOT_PATH "${SD_WEB_PREFIX}")

# emscripten's libc++ has coroutines only under experimental/: a <coroutine> of our own maps them.
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/tools/web/compat")
include_directories(SYSTEM "${SD_WEB_PREFIX}/include")
link_directories("${SD_WEB_PREFIX}/lib")
add_compile_options(-Wno-unknown-warning-option)

find_package(PkgConfig REQUIRED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(glm::glm INTERFACE IMPORTED)
add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${SD_WEB_PREFIX}/lib/libsqlite3.a")
# No threads in the page: the navigation mesh bakes on the main thread (once; then it is cached).
add_library(Threads::Threads INTERFACE IMPORTED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# Dear ImGui's backends come from the same source package as the library.
set(SD_IMGUI_BACKENDS "${SD_WEB_PREFIX}/share/imgui/backends")
# Scene and settings files report malformed JSON by exception; the page must catch them too.
add_compile_options(-sDISABLE_EXCEPTION_CATCHING=0)

# The browser build: Debian's Emscripten, WebGL 2, the page in build/web/.
# Included by the top-level CMakeLists.txt when the toolchain is Emscripten (cmake --preset web,
# or scripts/build-web.sh, which also builds the libraries below first).
#
# Where each library comes from:
#   Bullet, FreeType, libpng, zlib, GMP   built from Debian's source packages by
#                                         scripts/web/build-deps.sh into GRINDER_WEB_DEPS
#   fmt, spdlog, nlohmann-json, glm,      header-only: the headers of Debian's native packages,
#   CLI11, stb                            seen through a folder of links to those folders only
#                                         (all of /usr/include would shadow the browser's libc)
#   SDL2, EGL, libepoxy, threads          not used: the web host stands in for SDL and EGL,
#                                         WebGL 2 needs no loader, the worker pool runs jobs
#                                         in place
# Left out of the web build: the tests and benchmarks (native programs), the window and
# headless hosts.

set(GRINDER_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "Prefix of the libraries built for the browser (scripts/web/build-deps.sh)")
set(GRINDER_WEB_OUTPUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Folder of the page: index.html, .js, .wasm, .data")
set(GRINDER_WEB_SYSTEM_INCLUDE "/usr/include" CACHE PATH "Where the header-only libraries' native headers are")
set(GRINDER_WEB_FONTS "/usr/share/fonts/truetype/dejavu" CACHE PATH "Where the DejaVu fonts are (fonts-dejavu-core)")

if(NOT EXISTS "${GRINDER_WEB_DEPS}/lib/pkgconfig/bullet.pc")
  message(FATAL_ERROR "No libraries for the browser in ${GRINDER_WEB_DEPS}: run scripts/build-web.sh "
                      "(or scripts/web/build-deps.sh), or set GRINDER_WEB_DEPS")
endif()

set(GRINDER_BUILD_TESTS OFF)
set(GRINDER_BUILD_BENCH OFF)

# The libraries built for the browser are found there (and only there, or in Emscripten's own
# sysroot); pkg-config reads their .pc files and no native ones.
list(APPEND CMAKE_FIND_ROOT_PATH "${GRINDER_WEB_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${GRINDER_WEB_DEPS}")
set(ENV{PKG_CONFIG_LIBDIR} "${GRINDER_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
include_directories(SYSTEM "${GRINDER_WEB_DEPS}/include")

# Header-only libraries: links to their folders alone.
set(GRINDER_WEB_HEADERS "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${GRINDER_WEB_HEADERS}")
foreach(dir fmt spdlog nlohmann glm CLI stb)
  if(NOT EXISTS "${GRINDER_WEB_SYSTEM_INCLUDE}/${dir}")
    message(FATAL_ERROR "${GRINDER_WEB_SYSTEM_INCLUDE}/${dir} is missing: scripts/install-deps.sh installs its package")
  endif()
  if(NOT EXISTS "${GRINDER_WEB_HEADERS}/${dir}")
    file(CREATE_LINK "${GRINDER_WEB_SYSTEM_INCLUDE}/${dir}" "${GRINDER_WEB_HEADERS}/${dir}" SYMBOLIC)
  endif()
endforeach()
include_directories(SYSTEM "${GRINDER_WEB_HEADERS}")
add_compile_definitions(FMT_HEADER_ONLY=1)
foreach(package fmt spdlog nlohmann_json CLI11)
  set(${package}_DIR "${CMAKE_SOURCE_DIR}/cmake/web" CACHE PATH "" FORCE)
endforeach()

# Coroutines hand over to each other by tail calls (symmetric transfer), which WebAssembly
# needs the tail-call feature for (every current browser engine has it).
add_compile_options(-fexceptions -mtail-call)
# This libc++ has coroutines only as <experimental/coroutine> (platform/base/Coroutine.h picks
# it); its compiler warns at every co_await that the spelling is going away.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call)

# grinder_web_page(<target>): makes the executable target the page: build/web/index.html with
# its .js, .wasm and the content folder packed into .data. The package is LZ4-compressed (3.2 to
# 2.0 MB; a file is unpacked when it is first read), which serves plain static servers that do
# not compress; the PNG textures inside are compressed already.
function(grinder_web_page target)
  set(web "${CMAKE_SOURCE_DIR}/web")
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${GRINDER_WEB_OUTPUT}")
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=32MB
    -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js -sLZ4=1
    "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_grinder_page_hidden,_grinder_audio_pull,_grinder_probe,_grinder_paint_probe"
    "-sEXPORTED_RUNTIME_METHODS=callMain"
    -sMINIFY_HTML=0
    "--shell-file=${web}/shell.html"
    "--pre-js=${web}/grinder-pre.js"
    "--preload-file=${GRINDER_CONTENT_DIR}@/content"
    "--exclude-file=*.md"
    # Text falls back to the system's DejaVu fonts (platform/ui/Font.h): the page carries the two
    # the content names, at the same path.
    "--preload-file=${GRINDER_WEB_FONTS}/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    "--preload-file=${GRINDER_WEB_FONTS}/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
  # The page is linked again when its shell, its script or any content file changes.
  file(GLOB_RECURSE content CONFIGURE_DEPENDS "${GRINDER_CONTENT_DIR}/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${web}/shell.html" "${web}/grinder-pre.js" ${content})
endfunction()

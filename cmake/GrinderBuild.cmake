# Shared build settings and helpers for every module.

set(GRINDER_CONTENT_DIR "${CMAKE_SOURCE_DIR}/content" CACHE PATH "Folder of the authored content")
# Files written by real peers (see tests/data/README.md for where each set comes from).
set(GRINDER_TESTDATA_DIR "${CMAKE_SOURCE_DIR}/tests/data" CACHE PATH "Folder of the test files written by peers")

add_library(grinder_warnings INTERFACE)
target_compile_options(grinder_warnings INTERFACE -Wall -Wextra -fexceptions)

if(GRINDER_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# grinder_library(NAME <target> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# One library per folder; the folder above the module is the include root, so
# headers are included as "platform/base/Log.h".
function(grinder_library)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS} grinder_warnings)
  grinder_layer_of("${CMAKE_CURRENT_SOURCE_DIR}" layer)
  set_target_properties(${ARG_NAME} PROPERTIES GRINDER_LAYER ${layer})
  set_property(GLOBAL APPEND PROPERTY GRINDER_LIBRARIES ${ARG_NAME})
endfunction()

# The layers, bottom up: a library may link its own layer and the ones below, never one above.
#   0 platform/base   1 platform/math   2 platform/scene   3 the other platform modules
#   4 core            5 the game and the framework's other folders   6 app
function(grinder_layer_of dir out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
  if(rel MATCHES "^platform/base(/|$)")
    set(layer 0)
  elseif(rel MATCHES "^platform/math(/|$)")
    set(layer 1)
  elseif(rel MATCHES "^platform/scene(/|$)")
    set(layer 2)
  elseif(rel MATCHES "^platform/")
    set(layer 3)
  elseif(rel MATCHES "^core/")
    set(layer 4)
  elseif(rel MATCHES "^app(/|$)")
    set(layer 6)
  else()
    set(layer 5)
  endif()
  set(${out} ${layer} PARENT_SCOPE)
endfunction()

# Fails the configure when a library links one of a higher layer (a back-edge in the module graph).
function(grinder_check_layers)
  get_property(libraries GLOBAL PROPERTY GRINDER_LIBRARIES)
  foreach(lib ${libraries})
    get_target_property(layer ${lib} GRINDER_LAYER)
    get_target_property(links ${lib} LINK_LIBRARIES)
    foreach(dep ${links})
      if(TARGET ${dep} AND dep IN_LIST libraries)
        get_target_property(depLayer ${dep} GRINDER_LAYER)
        if(depLayer GREATER layer)
          message(FATAL_ERROR "${lib} (layer ${layer}) links ${dep} (layer ${depLayer}): dependencies point downward only")
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

# grinder_test(NAME <target> SOURCES ... DEPS ... [GL])
# One GoogleTest executable per module, registered with CTest test by test. GL marks executables
# that make a graphics context (see cmake/NoLeakCheck.cpp for what that changes under the
# sanitizers).
function(grinder_test)
  cmake_parse_arguments(ARG "GL" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  if(ARG_GL AND GRINDER_SANITIZE)
    target_sources(${ARG_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/NoLeakCheck.cpp)
  endif()
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock grinder_warnings)
  target_compile_definitions(${ARG_NAME} PRIVATE GRINDER_CONTENT_DIR="${GRINDER_CONTENT_DIR}"
                                                 GRINDER_TESTDATA_DIR="${GRINDER_TESTDATA_DIR}")
  # Instrumented builds run two to three times slower, the whole-game runs most of all.
  set(timeout 120)
  if(GRINDER_SANITIZE)
    set(timeout 300)
  endif()
  # One variable only: the discovered tests' properties are passed on word by word, so a list
  # would not survive.
  gtest_discover_tests(${ARG_NAME}
    PROPERTIES TIMEOUT ${timeout} ENVIRONMENT "MESA_GLES_VERSION_OVERRIDE=3.0"
    DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)
endfunction()

# grinder_modules(<dir> ...): adds each module folder below the current one. A folder named here
# must hold a CMakeLists.txt: a module that went missing is a configure error, never a silent
# gap in the build or the tests.
function(grinder_modules)
  foreach(dir ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
      message(FATAL_ERROR "module folder '${rel}' has no CMakeLists.txt")
    endif()
    add_subdirectory(${dir})
  endforeach()
endfunction()

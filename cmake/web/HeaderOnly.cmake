# Imported targets for the header-only libraries the web build takes from Debian's native
# packages: only their headers are used (through the folder of links that cmake/Web.cmake
# makes), never a native binary. Included by the small package files beside this one.
if(NOT TARGET grinder_web_headers)
  add_library(grinder_web_headers INTERFACE IMPORTED GLOBAL)
  set_target_properties(grinder_web_headers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${GRINDER_WEB_HEADERS}")
endif()

# grinder_web_header_target(<target> [definitions...])
function(grinder_web_header_target target)
  if(NOT TARGET ${target})
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES grinder_web_headers
                                               INTERFACE_COMPILE_DEFINITIONS "${ARGN}")
  endif()
endfunction()

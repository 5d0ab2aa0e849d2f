# fmt as a header-only library (its implementation comes in through format-inl.h).
include(${CMAKE_CURRENT_LIST_DIR}/HeaderOnly.cmake)
grinder_web_header_target(fmt::fmt FMT_HEADER_ONLY=1)
grinder_web_header_target(fmt::fmt-header-only FMT_HEADER_ONLY=1)
set(fmt_FOUND TRUE)

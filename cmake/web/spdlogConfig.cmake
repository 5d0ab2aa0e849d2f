# spdlog as a header-only library over the header-only fmt (Debian's tweakme.h selects the
# external fmt).
include(${CMAKE_CURRENT_LIST_DIR}/HeaderOnly.cmake)
grinder_web_header_target(spdlog::spdlog FMT_HEADER_ONLY=1)
grinder_web_header_target(spdlog::spdlog_header_only FMT_HEADER_ONLY=1)
set(spdlog_FOUND TRUE)

include(${CMAKE_CURRENT_LIST_DIR}/HeaderOnly.cmake)
grinder_web_header_target(CLI11::CLI11)
set(CLI11_FOUND TRUE)

include(${CMAKE_CURRENT_LIST_DIR}/HeaderOnly.cmake)
grinder_web_header_target(nlohmann_json::nlohmann_json)
set(nlohmann_json_FOUND TRUE)

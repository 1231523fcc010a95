# The system's own code is compiled once per Maya version: the Maya headers declare
# per-version signatures under MAYA_API_VERSION.
function(skv_maya_api_version year out)
  set(${out} "${year}00" PARENT_SCOPE)
endfunction()

# skv_add_system_library(NAME SOURCES ... LINKS ...) makes NAME_<year> for every
# configured Maya version, each linking LINKS_<year> for links named with @V@.
function(skv_add_system_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PUBLIC_INCLUDES" ${ARGN})
  foreach(year IN LISTS SKV_MAYA_VERSIONS)
    skv_maya_api_version(${year} api)
    set(target ${name}_${year})
    add_library(${target} STATIC ${ARG_SOURCES})
    target_compile_definitions(${target} PUBLIC MAYA_API_VERSION=${api})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    foreach(link IN LISTS ARG_LINKS)
      string(REPLACE "@V@" "${year}" resolved "${link}")
      target_link_libraries(${target} PUBLIC ${resolved})
    endforeach()
  endforeach()
endfunction()

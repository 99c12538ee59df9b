# sonorel_module(<folder> DEPS ...): a static library of every source file in src/<folder>.
# A folder with no sources yet becomes an interface library that only forwards its dependencies.
function(sonorel_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp ${CMAKE_SOURCE_DIR}/src/${name}/*.h)
  list(FILTER srcs EXCLUDE REGEX "/model/process_state\\.(cpp|h)$")
  set(cpp ${srcs})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(sonorel_${name} STATIC ${srcs})
    target_include_directories(sonorel_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(sonorel_${name} PUBLIC ${M_DEPS})
  else()
    add_library(sonorel_${name} INTERFACE)
    target_include_directories(sonorel_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(sonorel_${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# One library per layer of the tree, each with the layers it stands on declared, and a build step
# that fails when one of its files includes a layer it may not see (check_layers.cmake).
#
#   critter_layer(<target> <folder> SEES <folders...> [LINKS <targets...>])
#
# globs <folder> (so a new file or subfolder needs no edit here), links LINKS publicly and runs
# the include check over the folder before the library builds, again whenever one of its files
# changes. SEES lists the folders its files may include, its own among them.
set(CRITTER_LAYER_CHECK ${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake)

function(critter_layer target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SEES;LINKS")
  set(dir ${PROJECT_SOURCE_DIR}/${folder})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${dir}/*.hpp ${dir}/*.h)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC ${arg_LINKS})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${arg_LINKS})
  endif()

  string(REPLACE "/" "_" stem "${folder}")
  string(REPLACE ";" ", " seen "${arg_SEES}")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${stem}.layer_checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DLAYER=${folder} "-DSEES=${arg_SEES}"
            -DSTAMP=${stamp} -P ${CRITTER_LAYER_CHECK}
    DEPENDS ${sources} ${headers} ${CRITTER_LAYER_CHECK}
    COMMENT "Checking that ${folder} includes only ${seen}"
    VERBATIM)
  add_custom_target(${target}_layer_check ALL DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layer_check)
endfunction()

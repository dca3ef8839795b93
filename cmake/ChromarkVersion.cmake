# chromark_version_resource(TARGET DESCRIPTION): a VERSIONINFO resource for a
# Windows program, so that the file's properties in Explorer show the release
# version from project() and the product name. Each program gets its own copy
# of resources/version.rc.in, configured with its name and description.
function(chromark_version_resource target description)
  if(NOT WIN32 OR NOT TARGET ${target})
    return()
  endif()
  set(CHROMARK_PROGRAM_NAME ${target})
  set(CHROMARK_FILE_DESCRIPTION "${description}")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/version/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/resources/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()

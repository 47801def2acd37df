# Every target of a layered folder compiles through the layer check (layer_check.sh), which reads
# the headers the compiler really opened and fails the object of a layer that reached one above
# it. The target names its layer, so what the build writes and compiles for it (a unity batch,
# moc's output) is held to the same rules as its own sources. A launcher of the target's own
# (the user's ccache) still runs, behind the check.
function(tornivo_layer target layer)
  set(launcher "${PROJECT_SOURCE_DIR}/cmake/layer_check.sh" "${PROJECT_SOURCE_DIR}"
    "${PROJECT_BINARY_DIR}" "${layer}")
  # Without a launcher of its own the compiler follows the layer directly: an empty place in the
  # list would be run as a command.
  get_target_property(own_launcher ${target} CXX_COMPILER_LAUNCHER)
  if(own_launcher)
    list(APPEND launcher ${own_launcher})
  endif()
  set_target_properties(${target} PROPERTIES TORNIVO_LAYER ${layer} CXX_COMPILER_LAUNCHER "${launcher}")
endfunction()

# Fails the configuration when a target that compiles a source of one of the layered folders was
# given no layer: it would build unchecked. (A target that compiles only what the build wrote, as
# Qt's resource libraries do, reads nothing of ours.)
function(tornivo_require_layers)
  foreach(folder ${ARGN})
    get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR}/${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(layer ${target} TORNIVO_LAYER)
      if(layer OR NOT type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$|^EXECUTABLE$")
        continue()
      endif()
      get_target_property(sources ${target} SOURCES)
      foreach(source IN LISTS sources)
        get_source_file_property(generated ${source} TARGET_DIRECTORY ${target} GENERATED)
        if(NOT generated AND source MATCHES "\\.(c|cc|cpp|cxx)$")
          message(FATAL_ERROR "${target} in ${folder}/ has no layer: give it one with tornivo_layer()")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

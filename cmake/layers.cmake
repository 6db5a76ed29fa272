# A layer is a static library whose headers only the layers that link it can reach. Its folder gets an
# include root of its own in the build tree (<root>/engine/core -> src/engine/core), and that root, not src/,
# is the include directory it hands on. So `#include "engine/anim/tween.h"` from a layer that does not link
# anim names a file that is not on its include path, and the build stops there; likewise a library header
# (SDL, cairo) is on the path only of the layer that links the library.
#
#   mishap_layer(<target> HEADERS <paths under src/>... SOURCES <files>... [PUBLIC <links>...]
#                [PRIVATE <links>...])
function(mishap_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;SOURCES;PUBLIC;PRIVATE")
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  foreach(path IN LISTS arg_HEADERS)
    # A build tree made when a folder above this path was linked whole (the game was one layer once) holds
    # that link still: it goes first, or the new link would be made through it inside src/.
    set(above ${root})
    string(REPLACE "/" ";" parts ${path})
    foreach(part IN LISTS parts)
      string(APPEND above /${part})
      if(IS_SYMLINK ${above} AND NOT above STREQUAL ${root}/${path})
        file(REMOVE ${above})
        break()
      endif()
    endforeach()
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  add_library(${target} STATIC ${arg_SOURCES})
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC mishap_options ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  if(MISHAP_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
  endif()
endfunction()

# Compile options shared by every target of the project.
add_library(mishap_options INTERFACE)
target_compile_options(mishap_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wimplicit-fallthrough -Wformat=2)
if(MISHAP_WERROR)
  target_compile_options(mishap_options INTERFACE -Werror)
endif()
if(MISHAP_SANITIZE)
  target_compile_options(mishap_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(mishap_options INTERFACE -fsanitize=address,undefined)
endif()
if(MISHAP_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # In a batch every source is an included file, and GCC then warns of a type from the source's anonymous
  # namespace inside one of its classes, which is only a fault in a header.
  target_compile_options(mishap_options INTERFACE -Wno-subobject-linkage)
endif()

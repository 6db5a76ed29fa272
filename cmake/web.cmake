# The browser build (scripts/web): emscripten's compiler, with the libraries that scripts/web builds from
# Debian's sources into MISHAP_WEB_DEPS. The header-only libraries come from folders of their own there, so
# the host's include folder never reaches the compiler.
set(MISHAP_WEB_DEPS "" CACHE PATH "The libraries built for the browser (scripts/web makes them)")
if(NOT IS_DIRECTORY "${MISHAP_WEB_DEPS}/lib")
  message(FATAL_ERROR "MISHAP_WEB_DEPS (${MISHAP_WEB_DEPS}) holds no libraries: build with scripts/web")
endif()
# Ours, never the ones of emscripten's own folders (its SDL2 package would download a port).
list(APPEND CMAKE_PREFIX_PATH "${MISHAP_WEB_DEPS}")
list(APPEND CMAKE_FIND_ROOT_PATH "${MISHAP_WEB_DEPS}")
set(ours PATHS "${MISHAP_WEB_DEPS}" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

find_package(SDL2 CONFIG REQUIRED ${ours})
find_package(Freetype REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED ${ours})
# SDL2_image reads PNG with stb_image, yet its package file asks for libpng all the same: an empty stand-in.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image CONFIG REQUIRED ${ours})
find_package(box2d CONFIG REQUIRED ${ours})
foreach(library SDL2_ttf SDL2_image)
  if(NOT TARGET ${library}::${library})
    add_library(${library}::${library} INTERFACE IMPORTED)
    target_link_libraries(${library}::${library} INTERFACE ${library}::${library}-static)
  endif()
endforeach()

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${MISHAP_WEB_DEPS}/lib/libsqlite3.a"
                                                 INTERFACE_INCLUDE_DIRECTORIES "${MISHAP_WEB_DEPS}/include")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${MISHAP_WEB_DEPS}/headers/json")
add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt INTERFACE "${MISHAP_WEB_DEPS}/headers/fmt")
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE "${MISHAP_WEB_DEPS}/headers/cli11")

# The game reports bad input by exceptions; libc++ 14 has coroutines only as an experimental header, whose
# use clang flags as deprecated.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# The page: called after the game is linked (mishap_web_page), in the build's folder for the site.
set(MISHAP_WEB_SITE "${PROJECT_BINARY_DIR}/site" CACHE PATH "Where the browser build writes the site")
set(MISHAP_WEB_RESOURCES "" CACHE PATH "The resources for the site, the art drawn to PNG (scripts/web)")
set(MISHAP_WEB_FONT "" CACHE FILEPATH "The game's font cut to the letters it shows (scripts/web)")
function(mishap_web_page target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${MISHAP_WEB_SITE}" SUFFIX ".js")
  # The drawer opens the font by the path it has on the desktop.
  set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
  target_link_options(${target} PRIVATE
    "SHELL:-s ENVIRONMENT=web"
    "SHELL:-s ALLOW_MEMORY_GROWTH=1"
    "SHELL:-s INITIAL_MEMORY=64MB"
    "SHELL:-s EXIT_RUNTIME=0"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=['UTF8ToString']"
    # SDL's audio calls these; a file, as their names start with a dollar sign the shell would take.
    "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/src/app/web/library_functions.json"
    -lidbfs.js
    "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/src/app/web/storage.js"
    "SHELL:--preload-file ${MISHAP_WEB_RESOURCES}@/resources"
    "SHELL:--preload-file ${MISHAP_WEB_FONT}@${font}")
  set(web ${PROJECT_SOURCE_DIR}/src/app/web)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${web}/storage.js" "${web}/index.html"
               "${web}/loading.js" "${web}/sw.js" "${web}/notices.js" "${web}/audio_unlock.js" "${web}/keys.js"
               "${web}/manifest.webmanifest" "${web}/finish_site.cjs"
               "${MISHAP_WEB_RESOURCES}/.stamp")
  # The site's last step (finish_site.cjs): the manifest and its icons, the service worker for this version,
  # and every file also compressed, as brotli and gzip, for the server to send.
  find_program(MISHAP_NODE node REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  # The page's own scripts, beside index.html (the notices, the sound's unlock, the keys), copied before the
  # site's last step, which lists them for the service worker.
  set(page_scripts notices.js audio_unlock.js keys.js)
  foreach(script IN LISTS page_scripts)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different "${PROJECT_SOURCE_DIR}/src/app/web/${script}"
              "${MISHAP_WEB_SITE}/${script}")
  endforeach()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${PROJECT_SOURCE_DIR}/src/app/web/index.html"
            "${MISHAP_WEB_SITE}/index.html"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${PROJECT_SOURCE_DIR}/dist/icons/256x256/mishap.png"
            "${MISHAP_WEB_SITE}/icon.png"
    COMMAND ${MISHAP_NODE} "${web}/finish_site.cjs" --site "${MISHAP_WEB_SITE}" --source "${web}"
            --icons "${PROJECT_SOURCE_DIR}/dist/web")
endfunction()

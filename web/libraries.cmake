# The browser build's libraries: zlib, libpng, FreeType, libogg and libvorbis
# built for WebAssembly by web/build-deps.sh into GLYPHFALL_WEB_DEPS, under
# the same target names the desktop build finds on the system.
set(GLYPHFALL_WEB_DEPS "${CMAKE_BINARY_DIR}/deps/prefix" CACHE PATH "The wasm libraries' install folder")
set(deps ${GLYPHFALL_WEB_DEPS})

function(web_library name)
  cmake_parse_arguments(arg "" "" "LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(paths)
  foreach(lib ${arg_LIBS})
    list(APPEND paths ${deps}/lib/lib${lib}.a)
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${deps}/include;${deps}/include/freetype2"
                                           INTERFACE_LINK_LIBRARIES "${paths}")
endfunction()

web_library(PNG::PNG LIBS png16 z)
web_library(Freetype::Freetype LIBS freetype z)
web_library(PkgConfig::VORBISFILE LIBS vorbisfile vorbis ogg)
# The browser backend stands on the page, not on SDL.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED GLOBAL)

# Only the JSON and command-line headers, not the rest of the host's /usr/include.
function(header_library name folder)
  set(include ${CMAKE_BINARY_DIR}/${folder}-include)
  file(MAKE_DIRECTORY ${include})
  file(CREATE_LINK /usr/include/${folder} ${include}/${folder} SYMBOLIC)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${include})
endfunction()

header_library(nlohmann_json::nlohmann_json nlohmann)
header_library(CLI11::CLI11 CLI)

add_compile_options(-fexceptions "SHELL:-include ${CMAKE_SOURCE_DIR}/web/compat.h")
add_link_options(-fexceptions)

# The web build (emscripten, `make web`): the game alone as a page in build-web/, rooftops.html
# with its .js, .wasm and a .data package of resources/ and the font. Its C libraries come from
# scripts/build-web-deps, each linked by its full path (a -lSDL2_mixer or the like makes emcc
# fetch one of its own ports, which needs the internet); the header-only ones from Debian's
# installed headers through a folder of links to just them, so /usr/include itself (the host's C
# library and its SDL, built for another machine) is never on the include path.

if(NOT ROOFTOPS_WEB_DEPS OR NOT EXISTS "${ROOFTOPS_WEB_DEPS}")
  message(FATAL_ERROR "ROOFTOPS_WEB_DEPS must name the deps.cmake that scripts/build-web-deps writes")
endif()
include("${ROOFTOPS_WEB_DEPS}")

set(WEB_HEADERS ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${WEB_HEADERS}/stb)
foreach(folder nlohmann fmt spdlog glm)
  file(CREATE_LINK /usr/include/${folder} ${WEB_HEADERS}/${folder} SYMBOLIC)
endforeach()
file(CREATE_LINK /usr/include/stb/stb_image_write.h ${WEB_HEADERS}/stb/stb_image_write.h SYMBOLIC)

# nlohmann-json throws; fmt and spdlog as headers only.
add_library(rooftops_web_settings INTERFACE)
# The coroutine types of libc++ 13 are still the experimental ones.
target_compile_options(rooftops_web_settings INTERFACE -fexceptions
                       -Wno-deprecated-experimental-coroutine)
target_link_options(rooftops_web_settings INTERFACE -fexceptions)
target_compile_definitions(rooftops_web_settings INTERFACE FMT_HEADER_ONLY SPDLOG_HEADER_ONLY
                           SPDLOG_FMT_EXTERNAL ROOFTOPS_HAS_WINDOW=1)
target_include_directories(rooftops_web_settings SYSTEM INTERFACE
  ${WEB_HEADERS} ${WEB_HEADERS}/stb ${ROOFTOPS_WEB_SDL2_INCLUDE} ${ROOFTOPS_WEB_SDL2_TTF_INCLUDE}
  ${ROOFTOPS_WEB_SDL2_MIXER_INCLUDE} ${ROOFTOPS_WEB_BULLET_INCLUDE} ${ROOFTOPS_WEB_SQLITE_INCLUDE})
target_include_directories(rooftops_web_settings INTERFACE ${CMAKE_SOURCE_DIR})
target_link_libraries(rooftops_web_settings INTERFACE rooftops_warnings)

# The engine with the web platform in place of the desktop's loaded libraries: SDL2_mixer is
# linked (engine/backend/web/WebMixerLibrary), and the GL driver preload and the code-page
# release, which work on the desktop's shared libraries, stay out.
rooftops_sources(ENGINE_SOURCES engine)
list(FILTER ENGINE_SOURCES EXCLUDE REGEX
     "/engine/backend/sdl/(MixerLibrary|GlDriverPreload|CodePages)\\.cpp$")
rooftops_sources(CORE_SOURCES core)
rooftops_sources(GAME_SOURCES game ui)
rooftops_sources(APP_SOURCES app)

add_executable(rooftops ${ENGINE_SOURCES} ${CORE_SOURCES} ${GAME_SOURCES} ${APP_SOURCES})
target_link_libraries(rooftops PRIVATE rooftops_web_settings)
target_compile_definitions(rooftops PRIVATE ROOFTOPS_SOURCE_RESOURCES="/resources"
                           ROOFTOPS_ANALYTICS_API_KEY="${ROOFTOPS_ANALYTICS_API_KEY}")
set_target_properties(rooftops PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

set(WEB_FONTS /usr/share/fonts/truetype/dejavu)
target_link_libraries(rooftops PRIVATE
  ${ROOFTOPS_WEB_SDL2_MIXER_LIBRARY} ${ROOFTOPS_WEB_SDL2_TTF_LIBRARY} ${ROOFTOPS_WEB_FREETYPE_LIBRARY}
  ${ROOFTOPS_WEB_SDL2_LIBRARY} ${ROOFTOPS_WEB_BULLET_LIBRARIES} ${ROOFTOPS_WEB_SQLITE_LIBRARY})
target_link_options(rooftops PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sMINIFY_HTML=0 -lidbfs.js -sFORCE_FILESYSTEM=1
  # The page makes the WebGL2 context while the program downloads (web/shell.html), and no
  # extension is switched on unasked: the renderer needs none, and on a software renderer
  # enabling each of them (as emscripten does by default) cost a tenth of a second.
  -sGL_PREINITIALIZED_CONTEXT=1 -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  # The helpers that SDL2's audio expects from its own port, which is not used here (read from a
  # file: their names begin with a $, which no build tool passes through unharmed).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-functions.json
  "-sEXPORTED_FUNCTIONS=[\"_main\",\"_rooftops_scene_json\",\"_rooftops_gui_center\",\"_rooftops_page_hidden\"]"
  "-sEXPORTED_RUNTIME_METHODS=[\"ccall\"]"
  # SHELL: keeps the repeated flags, which CMake would otherwise fold into one.
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/engine/backend/web/web.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/resources@/resources"
  "SHELL:--preload-file ${WEB_FONTS}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${WEB_FONTS}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
set_property(TARGET rooftops APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/shell.html ${CMAKE_SOURCE_DIR}/engine/backend/web/web.js)

# The unit tests built for Windows (tools/ci-windows runs them under Wine):
# the three test programs without the cases that stand on Linux itself
# (fork, pipes, file modes, signals) or run the game as a program.
set(LINUX_ONLY_TESTS
  platform/loading_ahead_test.cpp
  platform/audio/sounds_opened_ahead_test.cpp
  platform/audio/sound_reports_test.cpp
  platform/audio/sound_load_test.cpp
  platform/audio/ogg_stream_test.cpp
  platform/backends/replay/proxy_backends_test.cpp
  platform/backends/sdl/sdl_backend_test.cpp
  shell/settings_test.cpp
  shell/mute_mark_test.cpp
  shell/recording_test.cpp
  shell/hiscore_player_folder_test.cpp
  shell/daily_run_test.cpp
  shell/hiscore_test.cpp
  shell/headless_run_test.cpp
  shell/command_line_test.cpp
  shell/settings_writers_test.cpp
  shell/speed_test.cpp)

function(windows_tests out)
  set(found)
  foreach(pattern ${ARGN})
    file(GLOB_RECURSE matched CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
    list(APPEND found ${matched})
  endforeach()
  list(REMOVE_ITEM found ${LINUX_ONLY_TESTS})
  list(TRANSFORM found PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(add_windows_test_program name)
  cmake_parse_arguments(PROGRAM "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${PROGRAM_SOURCES} ${CMAKE_SOURCE_DIR}/windows/binary_files.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${PROGRAM_LIBRARIES} GTest::gtest_main GTest::gmock
                        nlohmann_json::nlohmann_json)
  target_compile_definitions(${name} PRIVATE
    GLYPHFALL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    GLYPHFALL_BINARY="$<TARGET_FILE:glyphfall>"
    GLYPHFALL_BUILD_DIR="${CMAKE_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()

windows_tests(PLATFORM_TESTS platform/*.cpp)
add_windows_test_program(glyphfall_platform_tests SOURCES ${PLATFORM_TESTS}
  LIBRARIES glyphfall_platform glyphfall_images glyphfall_text glyphfall_audio_files PkgConfig::SDL2)

file(GLOB SUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
add_library(glyphfall_test_support STATIC ${SUPPORT_SOURCES})
target_include_directories(glyphfall_test_support PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(glyphfall_test_support PUBLIC glyphfall_play GTest::gtest)

windows_tests(PLAY_TESTS play/*.cpp media/*.cpp)
add_windows_test_program(glyphfall_play_tests SOURCES ${PLAY_TESTS}
  LIBRARIES glyphfall_test_support glyphfall_play glyphfall_images glyphfall_audio_files)

windows_tests(SHELL_TESTS shell/*.cpp)
add_windows_test_program(glyphfall_shell_tests SOURCES ${SHELL_TESTS} LIBRARIES glyphfall_test_support glyphfall_shell)

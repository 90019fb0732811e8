# Helpers shared by every folder's CMakeLists.txt.
#
#   lumaris_library(name SOURCES... [DEPS libs...])   static library of one folder
#   lumaris_program(name [CONSOLE] SOURCES... [DEPS libs...])
#        a winelib program, shipped as name.exe (the ELF module itself, so that
#        CreateProcessW, toolhelp snapshots and taskkill see the program's real name)
#   lumaris_test(name SOURCES... [DEPS libs...] [WINDOWS])
#        a doctest program run by ctest through wine; WINDOWS: it opens windows, and runs on an
#        X display and a Wine prefix of its own (tests/support/own_display.sh)
#   lumaris_wine_prefix(family), lumaris_in_prefix(test family ...), lumaris_e2e(test script family ...)
#        test families whose programs need a Wine prefix of their own (below)

set(LUMARIS_WINE_FLAGS -mcygwin)
# NOMINMAX: windows.h's min/max macros break the C++ library headers; use std::min/std::max.
# -Werror=conditionally-supported: a CString passed through "..." (Format, printf) would arrive
# as a pointer to a copy, not to its text; pass GetString() instead.
# -gz: every program links its libraries' debug information; compressed, a whole build takes a
# third of the disk (CI machines may have little to spare).
add_compile_options(${LUMARIS_WINE_FLAGS} -gz -DNOMINMAX -DUSE_WS_PREFIX -DUNICODE -D_UNICODE -DWINE_NOWINSOCK
                    -Wall -Wno-unknown-pragmas -Wno-unused-function -Werror=conditionally-supported)
# winegcc does not hand -gz to the linker.
add_link_options(${LUMARIS_WINE_FLAGS} -Wl,--compress-debug-sections=zlib)
include_directories(${CMAKE_SOURCE_DIR} /usr/include/jsoncpp)

# CMake's ABI detection fails under winegcc, so system libraries are linked by name.
set(LUMARIS_WIN_LIBS -lcomctl32 -lgdi32 -luser32 -lkernel32 -ladvapi32 -lshell32 -lole32
    -loleaut32 -luuid -lgdiplus -lcomdlg32 -lwinmm -lversion -lshlwapi -limm32 -lmsimg32 -lwinspool)

function(lumaris_library name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES} ${L_UNPARSED_ARGUMENTS})
  if(L_DEPS)
    target_link_libraries(${name} PUBLIC ${L_DEPS})
  endif()
endfunction()

function(_lumaris_exe name console)
  set_target_properties(${name} PROPERTIES SUFFIX ".exe")
  if(console)
    target_link_options(${name} PRIVATE -mconsole)
  else()
    target_link_options(${name} PRIVATE -mwindows)
  endif()
  # winegcc writes name.exe.so (the module) and name.exe (a shell launcher that
  # CreateProcessW cannot start): the module takes the launcher's name. winegcc writes the
  # launcher into the existing file, so the last module is removed first: program folders
  # hold hard links to it, and a running client may have it mapped.
  add_custom_command(TARGET ${name} PRE_LINK
    COMMAND ${CMAKE_COMMAND} -E rm -f $<TARGET_FILE:${name}>
    VERBATIM)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E rename $<TARGET_FILE:${name}>.so $<TARGET_FILE:${name}>
    VERBATIM)
endfunction()

function(lumaris_program name)
  cmake_parse_arguments(P "CONSOLE" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${P_SOURCES} ${P_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${P_DEPS} ${LUMARIS_WIN_LIBS})
  _lumaris_exe(${name} "${P_CONSOLE}")
endfunction()

# A test program's cap; its runner reports a hang (the case and the threads' stacks) 75 s
# before it, while the program can still be asked for them. The slowest window program took
# 507 s on two heavily loaded cores.
set(LUMARIS_TEST_TIMEOUT 1200)
math(EXPR LUMARIS_HANG_S "${LUMARIS_TEST_TIMEOUT} - 75")
# lumaris_test_folder(test var): the folder a test program runs in, its own (lumaris_test names
# it in <test>_FOLDER). The programs of one source folder ran in one build folder, side by side:
# they shared lumaris.db, Corvane.ini and the log folder, and one program's writes met the
# other's locks or undid its rows. The client reads "skin\..." relative to where it runs: each
# folder sees the build's skin.
function(lumaris_test_folder name var)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/run-${name})
  file(MAKE_DIRECTORY ${folder})
  file(CREATE_LINK ${CMAKE_BINARY_DIR}/skin ${folder}/skin SYMBOLIC)
  set(${var} ${folder} PARENT_SCOPE)
endfunction()

function(lumaris_test name)
  cmake_parse_arguments(T "WINDOWS" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS} ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
  target_link_libraries(${name} PRIVATE ${T_DEPS} ${LUMARIS_WIN_LIBS})
  _lumaris_exe(${name} TRUE)
  set(run bash ${CMAKE_SOURCE_DIR}/tests/support/own_output.sh wine $<TARGET_FILE:${name}>)
  if(T_WINDOWS)
    # Real drags and synthetic input move the display's one pointer and follow the one
    # foreground window: each window program gets a display and a wineserver of its own, so
    # they run side by side instead of taking turns.
    set(run bash ${CMAKE_SOURCE_DIR}/tests/support/own_display.sh ${CMAKE_CURRENT_BINARY_DIR}/wineprefix-${name}
            ${run})
  endif()
  lumaris_test_folder(${name} folder)
  set(${name}_FOLDER ${folder} PARENT_SCOPE)
  add_test(NAME ${name} COMMAND ${run} WORKING_DIRECTORY ${folder})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "LUMARIS_SOURCE=${CMAKE_SOURCE_DIR};LUMARIS_BUILD=${CMAKE_BINARY_DIR};LUMARIS_HANG_S=${LUMARIS_HANG_S}"
    TIMEOUT ${LUMARIS_TEST_TIMEOUT})
  if(T_WINDOWS)
    set_tests_properties(${name} PROPERTIES LABELS windows)
  endif()
endfunction()

# lumaris_wine_prefix(family): a Wine prefix of a test family's own, in the current build
# folder: made by the test test_<family>_prefix_start, its wineserver ended by
# test_<family>_prefix_stop (the ctest fixture <family>_prefix).
function(lumaris_wine_prefix family)
  set(prefix ${CMAKE_CURRENT_BINARY_DIR}/wineprefix)
  foreach(action start stop)
    add_test(NAME test_${family}_prefix_${action}
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/support/own_prefix.sh ${action} ${prefix})
  endforeach()
  set_tests_properties(test_${family}_prefix_start PROPERTIES FIXTURES_SETUP ${family}_prefix)
  set_tests_properties(test_${family}_prefix_stop PROPERTIES FIXTURES_CLEANUP ${family}_prefix)
  set_property(GLOBAL PROPERTY lumaris_prefix_${family} ${prefix})
endfunction()

# lumaris_in_prefix(test family [TIMEOUT seconds] [WINDOWS]): the test runs in the family's
# prefix, one at a time (their programs find each other by name and by global mutexes).
function(lumaris_in_prefix name family)
  cmake_parse_arguments(P "WINDOWS" "TIMEOUT" "" ${ARGN})
  get_property(prefix GLOBAL PROPERTY lumaris_prefix_${family})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${family}_prefix RESOURCE_LOCK ${family}_prefix)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "WINEPREFIX=${prefix}")
  if(P_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${P_TIMEOUT})
  endif()
  if(P_WINDOWS)
    set_property(TEST ${name} APPEND PROPERTY LABELS windows)
  endif()
endfunction()

# lumaris_e2e(test script family [WINDOWS]): a script that drives the real programs, run as
# `script SOURCE_DIR BUILD_DIR OUT_DIR` in the family's prefix. Every script has the same cap:
# its own waits end it far sooner when something is missing. The longest scripts take 1.5-2
# minutes on a quiet machine and have run past 600 s on two loaded cores, at their last step.
set(LUMARIS_E2E_TIMEOUT 1200)
function(lumaris_e2e name script family)
  add_test(NAME ${name}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/${script} ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}
                   ${CMAKE_CURRENT_BINARY_DIR})
  lumaris_in_prefix(${name} ${family} TIMEOUT ${LUMARIS_E2E_TIMEOUT} ${ARGN})
  # The script speaks a minute before its cap (see e2e_watchdog).
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "LUMARIS_E2E_TIMEOUT=${LUMARIS_E2E_TIMEOUT}")
endfunction()

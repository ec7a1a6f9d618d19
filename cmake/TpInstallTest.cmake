# cmake -DBUILD_DIR=... -DPREFIX=... -P TpInstallTest.cmake
#
# Installs the build into PREFIX, moves the installed tree elsewhere (it may
# lean neither on where it was installed nor on the build tree), and runs
# the installed program offscreen with a script on the installed sample: it
# must load the installed plug-in (the dump shows the Scintilla control).
# Where strace works, the files the program opened show that the libraries,
# the plug-in and the fonts came from the installed tree.
foreach(v BUILD_DIR PREFIX)
  if(NOT ${v})
    message(FATAL_ERROR "${v} is not set")
  endif()
endforeach()

set(MOVED ${PREFIX}-moved)
set(WORK ${PREFIX}-run)
file(REMOVE_RECURSE ${PREFIX} ${MOVED} ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(rc)
  message(FATAL_ERROR "cmake --install failed (${rc}): ${err}")
endif()
file(RENAME ${PREFIX} ${MOVED})

foreach(f bin/tintpad-configurator
          lib/tintpad/frame.dll lib/tintpad/TxtEdt.dll lib/tintpad/Seven.dll lib/tintpad/BkEnd.dll
          lib/tintpad/type32.dll lib/tintpad/libmfc42.so lib/tintpad/libwin32.so lib/tintpad/libscicomponent.so
          lib/tintpad/plugins/Tintpad.dll
          share/tintpad/fonts/TintpadMono1251.ttf share/tintpad/fonts/TintpadSans1251-Bold.ttf
          share/tintpad/samples/Config.ini share/tintpad/samples/Global.txt
          share/applications/tintpad-configurator.desktop)
  if(NOT EXISTS ${MOVED}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# Every installed object finds its libraries from its own place.
file(GLOB_RECURSE elves ${MOVED}/bin/* ${MOVED}/lib/*)
foreach(f ${elves})
  file(READ_ELF ${f} RUNPATH runpath RPATH rpath CAPTURE_ERROR elferr)
  if(elferr)
    continue()
  endif()
  set(paths "${runpath}${rpath}")
  if(paths MATCHES "${BUILD_DIR}" OR NOT paths MATCHES "^\\$ORIGIN")
    message(FATAL_ERROR "${f}: run path \"${paths}\" is not relative to the installed tree")
  endif()
endforeach()

file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/script "open Глобальный модуль\ndump ${WORK}/dump.json\n")
set(app ${MOVED}/bin/tintpad-configurator --offscreen --base ${WORK}/base --script ${WORK}/script
        ${MOVED}/share/tintpad/samples)

find_program(STRACE strace)
set(traced FALSE)
if(STRACE)
  execute_process(COMMAND ${STRACE} -o /dev/null true RESULT_VARIABLE src OUTPUT_QUIET ERROR_QUIET)
  if(src EQUAL 0)
    set(traced TRUE)
  endif()
endif()
if(traced)
  # The leak checker stops the program's threads with ptrace, which a
  # traced program cannot: a sanitized build checks leaks in its other tests.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen
                          ASAN_OPTIONS=detect_leaks=0 ${STRACE} -f -e trace=openat,open -o ${WORK}/trace ${app}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
else()
  message(STATUS "strace cannot run here: the opened files are not checked")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen ${app}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed program failed (${rc}):\n${out}\n${err}")
endif()
if(err MATCHES "message box")
  message(FATAL_ERROR "the installed program told something in a message box:\n${err}")
endif()

file(READ ${WORK}/dump.json dump)
if(NOT dump MATCHES "\"control\": {")
  message(FATAL_ERROR "no Scintilla control in the dump: the installed plug-in was not loaded\n${err}")
endif()
if(NOT dump MATCHES "\"moduleName\": \"Глобальный модуль\"")
  message(FATAL_ERROR "the dump is not of the installed sample's global module")
endif()

if(traced)
  file(STRINGS ${WORK}/trace opened REGEX "open(at)?\\(.*\"/[^\"]*\"")
  set(seen_plugin FALSE)
  set(seen_font FALSE)
  foreach(line ${opened})
    if(NOT line MATCHES "\"(/[^\"]*)\"")
      continue()
    endif()
    set(path ${CMAKE_MATCH_1})
    if(line MATCHES "= -1")
      continue()  # a look-up that found nothing
    endif()
    if(path MATCHES "^${BUILD_DIR}/(lib|plugins|bin|platform)/")
      message(FATAL_ERROR "the installed program opened a file of the build tree: ${path}")
    endif()
    if(path STREQUAL "${MOVED}/lib/tintpad/plugins/Tintpad.dll")
      set(seen_plugin TRUE)
    endif()
    if(path MATCHES "^${MOVED}/share/tintpad/fonts/.*\\.ttf$")
      set(seen_font TRUE)
    endif()
  endforeach()
  if(NOT seen_plugin OR NOT seen_font)
    message(FATAL_ERROR "the installed plug-in (${seen_plugin}) or fonts (${seen_font}) were not the ones opened")
  endif()
endif()
file(REMOVE_RECURSE ${MOVED} ${WORK})

# tp_add_gtest(NAME <name> LABEL <label> SOURCES <src...> LIBS <lib...>)
# One ctest entry per Google Test executable, run offscreen, labelled by layer.
function(tp_add_gtest)
  cmake_parse_arguments(T "" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS ${T_LABEL}
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TP_SOURCE_DIR=${PROJECT_SOURCE_DIR};TP_BINARY_DIR=${PROJECT_BINARY_DIR};${T_ENV}")
endfunction()

# tp_add_app_test(NAME <name> LABEL <label> SOURCES <src...>)
# A test that runs tintpad-configurator as a separate program with the real
# Tintpad.dll in its plug-ins folder, on a copy of the sample configuration.
function(tp_add_app_test)
  cmake_parse_arguments(A "" "NAME;LABEL" "SOURCES" ${ARGN})
  tp_add_gtest(NAME ${A_NAME} LABEL ${A_LABEL} SOURCES ${A_SOURCES} LIBS Qt5::Core)
  target_compile_definitions(${A_NAME} PRIVATE
    TP_APP_FILE="$<TARGET_FILE:tintpad-configurator>"
    TP_PLUGIN_FILE="$<TARGET_FILE:tintpad>"
    TP_SAMPLES_DIR="${PROJECT_SOURCE_DIR}/samples")
  add_dependencies(${A_NAME} tintpad-configurator tintpad)
endfunction()

# A short fuzzing run of the INI and decimal readers. The script builds its
# own target with clang's libFuzzer and passes when clang is not installed.
add_test(NAME fuzz_ini_reader
  COMMAND bash ${CMAKE_SOURCE_DIR}/fuzz/run_fuzz.sh ${CMAKE_BINARY_DIR}/fuzz)
set_tests_properties(fuzz_ini_reader PROPERTIES TIMEOUT 300)

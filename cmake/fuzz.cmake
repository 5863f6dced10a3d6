# Each harness in fuzz/ is linked twice: with a small driver that replays its
# corpus (every build; a test, so the sanitizer build replays it under ASan and
# UBSan), and, in the WRENCH_FUZZ tree built with clang, with libFuzzer itself.
set(WRENCH_FUZZ_HARNESSES save_record scene anim_controller scripted_input)
foreach(harness IN LISTS WRENCH_FUZZ_HARNESSES)
  if(WRENCH_FUZZ)
    add_executable(fuzz_${harness} fuzz/${harness}_fuzz.cpp)
    target_link_options(fuzz_${harness} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${harness} PRIVATE wrench_platform wrench_game wrench_app)
  else()
    add_executable(fuzz_replay_${harness} fuzz/${harness}_fuzz.cpp fuzz/replay_main.cpp)
    target_link_libraries(fuzz_replay_${harness} PRIVATE wrench_platform wrench_game wrench_app)
    target_precompile_headers(fuzz_replay_${harness} REUSE_FROM wrench_game)
    target_compile_options(fuzz_replay_${harness} PRIVATE ${WRENCH_CODE_OPTIONS})
    if(WRENCH_TESTS)
      add_test(NAME fuzz_replay.${harness}
        COMMAND fuzz_replay_${harness} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${harness}
          ${CMAKE_SOURCE_DIR}/fuzz/crashers/${harness})
      set_tests_properties(fuzz_replay.${harness} PROPERTIES TIMEOUT 600)
    endif()
  endif()
endforeach()

# Registers a GoogleTest program as a few CTest tests, each one shard of its tests: one process per
# shard instead of one per test, so the suite costs what its tests cost, not thousands of process
# start-ups. Only failures are printed; run the program with --gtest_filter to pick tests by name.
# With LOCALE, the program runs once more, sharded the same way, under that locale (LC_ALL), as
# `<target>.<locale>.shard<n>`: a locale that writes numbers otherwise finds texts that follow it.
# The system's own messages (a file error's reason) stay untranslated there, as the tests spell them.
function(lumo_add_sharded_tests target shards label)
  cmake_parse_arguments(PARSE_ARGV 3 run "" "LOCALE" "")
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${target}.shard${index} COMMAND ${target} --gtest_brief=1)
    set_tests_properties(${target}.shard${index} PROPERTIES
      LABELS ${label}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
    if(run_LOCALE)
      string(REGEX REPLACE "[.].*" "" name "${run_LOCALE}")
      add_test(NAME ${target}.${name}.shard${index} COMMAND ${target} --gtest_brief=1)
      set_tests_properties(${target}.${name}.shard${index} PROPERTIES
        LABELS "${label};locale"
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};LC_ALL=${run_LOCALE};LANGUAGE=en")
    endif()
  endforeach()
endfunction()

# Registers a GoogleTest program as a few CTest tests, each one shard of its tests: one process per
# shard instead of one per test, so the suite costs what its tests cost, not thousands of process
# start-ups. Only failures are printed; run the program with --gtest_filter to pick tests by name.
function(lumo_add_sharded_tests target shards label)
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${target}.shard${index} COMMAND ${target} --gtest_brief=1)
    set_tests_properties(${target}.shard${index} PROPERTIES
      LABELS ${label}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

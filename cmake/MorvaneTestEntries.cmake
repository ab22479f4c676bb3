# The ctest entries of a test program, and their properties (included by tests/CMakeLists.txt).
#
#   morvane_add_test_entries(name [SHARDS n] [PREPARE])
# registers the program `name` (a target, or a command) with ctest. A long program runs as SHARDS
# entries, name-1ofN to name-NofN, that ctest runs side by side: each runs the program on its share
# of the tests (googletest's sharding, told through the entry's environment, deals the tests out in
# turn, so each share holds some of every suite). With PREPARE the program lists its tests once,
# in an entry name-prepare, before its shards start.
#
#   morvane_test_properties(name... [ENVIRONMENT var=value...] [PROPERTIES key value...])
# sets properties of every entry of the programs alike (its shards and the run that prepares them).
# ENVIRONMENT, given on its own or among the PROPERTIES, is added to each entry's own: a shard's
# share is told through its environment, and an ENVIRONMENT that replaced it would make every shard
# run the whole program. A variable of the sharding is refused.

function(morvane_add_test_entries name)
  cmake_parse_arguments(T "PREPARE" "SHARDS" "" ${ARGN})
  if(NOT T_SHARDS OR T_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
    set_property(GLOBAL PROPERTY MORVANE_TEST_ENTRIES_${name} ${name})
    return()
  endif()
  set(entries)
  math(EXPR last "${T_SHARDS} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(entry ${name}-${number}of${T_SHARDS})
    add_test(NAME ${entry} COMMAND ${name})
    set_tests_properties(${entry} PROPERTIES TIMEOUT 600
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${index}")
    list(APPEND entries ${entry})
  endforeach()
  if(T_PREPARE)
    add_test(NAME ${name}-prepare COMMAND ${name} --gtest_list_tests)
    set_tests_properties(${name}-prepare PROPERTIES TIMEOUT 600 FIXTURES_SETUP ${name}_prepared)
    set_tests_properties(${entries} PROPERTIES FIXTURES_REQUIRED ${name}_prepared)
    list(APPEND entries ${name}-prepare)
  endif()
  set_property(GLOBAL PROPERTY MORVANE_TEST_ENTRIES_${name} ${entries})
endfunction()

function(morvane_test_properties)
  cmake_parse_arguments(P "" "" "ENVIRONMENT;PROPERTIES" ${ARGN})
  set(names)
  foreach(variable ${P_ENVIRONMENT})
    if(NOT variable MATCHES "^[A-Za-z_][A-Za-z0-9_]*=")
      message(FATAL_ERROR "morvane_test_properties: ENVIRONMENT takes var=value, not \"${variable}\" "
                          "(a property after ENVIRONMENT belongs after PROPERTIES)")
    endif()
    string(REGEX REPLACE "=.*" "" variable_name "${variable}")
    if(variable_name MATCHES "^GTEST_(TOTAL_SHARDS|SHARD_INDEX|SHARD_STATUS_FILE)$")
      message(FATAL_ERROR "morvane_test_properties: ${variable_name} is the sharding's own: a program's shards "
                          "are set with morvane_add_test(... SHARDS n)")
    endif()
    list(APPEND names ${variable_name})
  endforeach()
  set(entries)
  foreach(name ${P_UNPARSED_ARGUMENTS})
    get_property(own GLOBAL PROPERTY MORVANE_TEST_ENTRIES_${name})
    if(NOT own)
      message(FATAL_ERROR "morvane_test_properties: no test program ${name}")
    endif()
    list(APPEND entries ${own})
  endforeach()
  if(P_PROPERTIES)
    set_tests_properties(${entries} PROPERTIES ${P_PROPERTIES})
  endif()
  if(P_ENVIRONMENT)
    foreach(entry ${entries})
      get_test_property(${entry} ENVIRONMENT environment)
      if(NOT environment)
        set(environment)
      endif()
      # A variable given again takes its new value.
      foreach(variable_name ${names})
        list(FILTER environment EXCLUDE REGEX "^${variable_name}=")
      endforeach()
      list(APPEND environment ${P_ENVIRONMENT})
      set_tests_properties(${entry} PROPERTIES ENVIRONMENT "${environment}")
    endforeach()
  endif()
endfunction()
